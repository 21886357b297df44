// The two numbered message catalogues in English. Each entry is the message
// number, the name of its constant and its text.
#include "foundation/kst_catalogue.h"

namespace kst {

// Rows stand in ascending order of number, each number once, and a new row has to keep to that.
// The numbers have gaps (14 to 16, 90 to 132, 217 to 219), so a number is not an index: 17 stands
// at index 13. Rows with an empty text, such as 140 and 144, are defined numbers and differ from a
// gap. Texts ending in a dash or colon and a blank leave room for a name or value after them. Row
// 13 has to stay, as error codes that are not listed fall back to it.
const CatalogueEntry kCatalogue1EN[] = {
    {1, u"Error Message"}, // DataErrorEN
    {2, u"Error version of  - "}, // ErrorVersionEN
    {3, u"Open fault, file - "}, // OpenFileErrorEN
    {4, u"Create error, file - "}, // CreateFileErrorEN
    {5, u"Invalid data, file - "}, // DataFileErrorEN
    {6, u"Too many sheets in map - "}, // BigFileErrorEN
    {7, u"Read fault, file - "}, // ReadFileErrorEN
    {8, u"Write fault , file - "}, // WriteFileErrorEN
    {9, u"Too many open files - "}, // ManyFileErrorEN
    {10, u"Old version of structure - "}, // OldVersionErrorEN
    {11, u"Memory error for file - "}, // MemoryErrorEN
    {12, u"Disk is full - "}, // DiskSpaceErrorEN
    {13, u"Unknown error - "}, // UnknownErrorEN
    {17, u"Warning! Classificator is changed - "}, // RscStyleEN
    {18, u"Library not found - "}, // LoadLibErrorEN
    {19, u"Library is bad - "}, // EntryLibErrorEN
    {20, u"Invalid input data - "}, // InputDataErrorEN
    {21, u"File not found - "}, // FileNotFoundEN
    {22, u"Path not found - "}, // PathNotFoundEN
    {23, u"Maps which are opened on Quillon, \ncannot be kept in other formats or maps by the user -\n\n"},
    {24, u"Error of data transmission on a server - "}, // SendErrorEN
    {25, u"Error of data transmission from a server - "}, // RecvErrorEN
    {26, u"Data access denied - "}, // DataAccessErrorEN
    {27, u"The file is occupied too long - "}, // FileLockEN
    {28, u"\nPermission denied"}, // NoAccessEN
    {29, u"\nBad file descriptir"}, // BadFileDescrEN
    {30, u"\nOperation not permitted"}, // OperationNotPermittedEN
    {31, u"\nRead-only file system"}, // ReadOnlyFileSystemEN
    {32, u"\nNo such file or directory"}, // NoFileOrDirectoryEN
    {33, u"Create dialog failure - "}, // CreateDialogEN
    {34, u"Error in the calculation - "}, // DoErrorEN
    {35, u"Contour contains errors. Number of errors: "}, // CrossError35EN
    {36, u"Processing error. Contour contain errors"}, // CrossError36EN
    {37, u"No error"},
    {38, u"Unknown error"},
    {39, u"Error input parameters"},
    {40, u"Error object type"},
    {41, u"Error object structure"},
    {42, u"Contour points count is less than minimal"},
    {43, u"Contour mismatched points count is less than minimal"},
    {44, u"Total points count of object is more than maximum"},
    {45, u"Square object contour is not circuitous"},
    {46, u"Object contour is not circuitous. Error given type of processing"},
    {47, u"Error allocating memory"},
    {48, u"Crossing point count is more than maximum (buffer is small)"},
    {49, u"Error adding subobject"},
    {50, u"Error adding points"},
    {51, u"Error deleting points"},
    {52, u"Self-crossing object contour was found"},
    {53, u"Crossing of object contours was found"},
    {54, u"No crossing. Object is inside template"},
    {55, u"No crossing. Object is outside template"},
    {56, u"Object contour belong to template contour"},
    {57, u"Error processing. No crossing"},
    {58, u"Input parameters contain invalid current number of subobject (template)"},
    {59, u"Square method processing. Template contour points count is less than 4"},
    {60, u"Square method processing. Template contour is not circuitous"},
    {61, u"Square method processing. Object or subobject contour is not circuitous"},
    {62, u"Search is inside area. Template contour mismatched points count is less than 4"},
    {63, u"Search is inside area. Template contour is not circuitous"},
    {64, u"Search is outside area. Template contour mismatched points count is less than 4 "},
    {65, u"Search is outside area. Template contour is not circuitous"},
    {66, u"Determining location. Template contour mismatched points count is less than 4"},
    {67, u"Determining location. Template contour is not circuitous"},
    {68, u"Request template contour. Invalid current number of subobject"},
    {69, u"Template is not specified. Invalid order call functions"},
    {70, u"Template is not specified. When template checking was detected error"},
    {71, u"Object is not specified. Invalid order call functions"},
    {72, u"Object is not specified. When object checking was detected error"},
    {73, u"Error processing. Checking self-crossing is disabled"},
    {74, u"Error processing. Template points number exceeded maximum"},
    {75, u"Error processing. Object points number exceeded maximum"},
    {76, u"Error processing. Points number of formed object exceeded maximum"},
    {77, u"Number of errors exceeds the maximum"},
    {78, u"Overlay lines of contour was found"},
    {79, u"Overlay lines of contours were found"},
    {80, u"Adjacent lines of contour was found"},
    {81, u"Adjacent lines of contours were found"},
    {82, u"Points of contour are very near"},
    {83, u"Points of contours are very near"},
    {84, u"Peak at the point of contour"},
    {85, u"Double points were found"},
    {86, u"Double points in tolerance were found"},
    {87, u"Areal object inside subobject"},
    {88, u"Subobject of areal object inside subobject"},
    {89, u"Subobject outside areal object"},
    {133, u"Subobject: "}, // CrossError133EN
    {134, u"Socket error"}, // SocketError134EN
    {135, u"Areal object inside subobject: "}, // CrossError135EN
    {136, u"Subobject inside subobject: "}, // CrossError136EN
    {137, u"Subobject outside areal object. Subobject: "}, // CrossError137EN
    {138, u"Number of errors exceeds the maximum: "}, // CrossError138EN
    {139, u"Crossing of lines. Numbers of points: "}, // CrossError139EN
    {140, u""},
    {141, u"Crossing of object and subobject. Subobject: "}, // CrossError141EN
    {142, u"Crossing of subobjects: "}, // CrossError142EN
    {143, u"Overlay of lines. Numbers of points: "}, // CrossError143EN
    {144, u""},
    {145, u"Overlapping or adjacency subobjects: "}, // CrossError145EN
    {146, u"Adjacency of lines. Numbers of points: "}, // CrossError146EN
    {147, u""},
    {148, u"Adjacency of subobject and object. Subobject: "}, // CrossError148EN
    {149, u"Adjacency of subobjects: "}, // CrossError149EN
    {150, u"Convergence of points: "}, // CrossError150EN
    {151, u""},
    {152, u"Convergence of subobjects: "}, // CrossError152EN
    {153, u"Peak at the point: "}, // CrossError153EN
    {154, u""},
    {155, u"Double points in tolerance: "}, // CrossError155EN
    {156, u""},
    {157, u"Double points: "}, // CrossError157EN
    {158, u""},
    {159, u"Processing error. Contour contain errors. Error code: "}, // CrossError159EN
    {160, u"File already exist, overwrite?\n\n"}, // Mapdef1EN
    {161, u"Coping RSC file"}, // Mapdef2EN
    {162, u"Undo action ..."}, // Mapdef3EN
    {163, u"Redo action ..."}, // Mapdef4EN
    {164, u"The map is placed on a server !\n The removed data processing cannot be executed !"}, // Mapdef5EN
    {165, u"Updating of map CRS"}, // Mapdef6EN
    {166, u"Projection parameters was updated"}, // Mapdef7EN
    {167, u"The map will be removed"}, // Mapdef8EN
    {168, u"Copy map - "}, // Mapdef9EN
    {169, u"APPEND SHEET : %i"}, // Mapdef10EN
    {170, u"CREATING SHEET : "}, // Mapdef11EN
    {171, u"DELETING SHEET : %i"}, // Mapdef12EN
    {172, u"Relink map with classificator"}, // MapexcodEN
    {173, u"Data structure error \n\n Do you want to continue data processing ?"}, // Mapframe1EN
    {174, u"Data structure error \n\n Do you want to continue data processing ?"}, // Mapframe2EN
    {175, u"Topographic map scale error \n\n Do you want to continue data processing ?"}, // Mapframe3EN
    {176, u"Creating sheet frame failure \n\n Do you want to continue data processing ?"}, // Mapframe4EN
    {177, u"Map sheet coordinates not to agree with sheet nomenclature\n\n Do you want to continue data processing ?"}, // Mapframe5EN
    {178, u"Creating sheet frame"}, // Mapframe6EN
    {179, u"Line object has points count less 2"}, // MapInfo1EN
    {180, u"Square object has points count less 4"}, // MapInfo2EN
    {181, u"Object : "}, // MapInfo3EN
    {182, u" subobject : "}, // MapInfo4EN
    {183, u"POLYGON"}, // MapInfo5EN
    {184, u"MARK"}, // MapInfo6EN
    {185, u"VECTOR"}, // MapInfo7EN
    {186, u"TITLE"}, // MapInfo8EN
    {187, u"MIXED MARK"}, // MapInfo9EN
    {188, u"LINE"}, // MapInfo10EN
    {189, u"Invalid input data, IP address - "}, // MapLink1EN
    {190, u"Opening of connection with the Quillon"}, // MapLink2EN
    {191, u"Host not found - "}, // MapLink3EN
    {192, u"Server not found, host - "}, // MapLink4EN
    {193, u" Connect socket fault. Probably the Server is not active\n or has other parameters of connection (the address and port) !\n\n"}, // MapLink5EN
    {194, u" Host - "}, // MapLink6EN
    {195, u", port - "}, // MapLink7EN
    {196, u"\n\n Try again?"}, // MapLink8EN
    {197, u"Network is unreachable - "}, // MapLink9EN
    {198, u"Connect socket fault, error code - "}, // MapLink10EN
    {199, u"Quillon not reply. Repeat ?"}, // MapLink11EN
    {200, u"Read from Quillon"}, // MapLink12EN
    {201, u"User registration for Quillon - "}, // MapLink13EN
    {202, u"For registration of the new user it is necessary for you to close all data on the Server !"}, // MapLink14EN
    {203, u" The user is already registered on the Server - "}, // MapLink15EN
    {204, u"\n Repeated registration is forbidden !"}, // MapLink16EN
    {205, u"Registration of the user is forbidden - "}, // MapLink17EN
    {206, u"The version of the Quillon has become outdated. Updating is necessary !"}, // MapLink18EN
    {207, u"Quillon can't access to Active Directory !"}, // MapLink19EN
    {208, u"Service process handles data at the server    "}, // MapLink20EN
    {209, u" The operation will be repeated automatically \n until the completion of the procedure or cancel"}, // MapLink21EN
    {210, u" Processed %d %%, remaining %d seconds\n\n Repeat the operation ?"}, // MapLink22EN
    {211, u"Quillon"}, // MapLink23EN
    {212, u"Open matrix - "}, // Mapmtlap1EN
    {213, u"Map and matrix have different coordinate systems. Continue ?"}, // Mapmtlap2EN
    {214, u"Matrix is out of region. Continue ?"}, // Mapmtlap3EN
    {215, u"Union of objects"}, // Mappoint1EN
    {216, u"Loading of Database "}, // MapLink24EN
    {220, u"version "}, // Mapapi220EN
    {221, u"Old version of the Quillon don't support the command - "}, // Maperror221EN
    {222, u"Path finding..."}, // graphex222EN
    {223, u"Building graph of remoteness..."}, // graphex223EN
    {224, u"Tour finding..."}, // graphex224EN
    {225, u"Determining size of arrays..."}, // graphex225EN
    {226, u"Load graph objects..."}, // graphex226EN
    {227, u"Replace turn bans key to index..."}, // graphex227EN
    {228, u"Replace edges key to index..."}, // graphex228EN
    {229, u"Replacement key of edges, coming from nodes, to the index..."}, // graphex229EN
    {230, u"Error starting program - "}, // Maperror230EN
    {231, u"To print the data is not allowed - "}, // Maperror231EN
    {232, u"This type of information is not supported  - "}, // ParseData232EN
};
// Taken from the array itself, so a row added or removed above is counted without an edit here. It
// is the number of rows and not the highest message number: 183 rows, while the last number is
// 232. The division works only where the array's full definition is visible, so it has to stay
// below the table in the same source; on a pointer to the rows it would give a meaningless value.
const size_t kCatalogue1ENCount = sizeof(kCatalogue1EN) / sizeof(kCatalogue1EN[0]);

// A separate number space: 1 is a port message here and the error title in the first catalogue, so
// a number means nothing without its table. Order and uniqueness hold as above, with gaps at 34 to
// 50, 92 to 100, 204 to 209 and 240 to 249. Texts repeat under different numbers, for example 55,
// 58, 75 and 81, so a text cannot lead back to its number. Row 6 holds printf conversions, one
// string and then two unsigned numbers; changing their kind or order would break a call that
// formats with it.
const CatalogueEntry kCatalogue2EN[] = {
    {1, u"Open USB port"}, // Mapport1EN
    {2, u"Unable to open the port - "}, // Mapport2EN
    {3, u"Unable to configure the serial port - "}, // Mapport3EN
    {4, u"Unable to set the time-out parameters - "}, // Mapport4EN
    {5, u"Opening raster list"}, // Mapproj5EN
    {6, u"Opening - %s, (%u from %u)"}, // Mapproj6EN
    {7, u"Opening matrix list"}, // Mapproj7EN
    {8, u"Opening map list"}, // Mapproj8EN
    {9, u"Opening WMS list"}, // Mapproj9EN
    {10, u"Undefined"},
    {11, u"Pulkovo 42"},
    {12, u"User defined"},
    {13, u"Space navigation"},
    {14, u"Pulkovo 42 city plan"},
    {15, u"Large scale plan (Nonearth)"},
    {16, u"Aeronautic map"},
    {17, u"Mercator projection"},
    {18, u"Aviation"},
    {19, u"Scheme"},
    {20, u"UTM NAD 27"},
    {21, u"UTM WGS84"},
    {22, u"Transverse Mercator"},
    {23, u"Pulkovo 63"},
    {24, u"Pulkovo 95"},
    {25, u"Transverse Mercator"},
    {26, u"Latitude/Longitude"},
    {27, u"World Map (Miller Cylindrical)"},
    {28, u"Pulkovo 42 local system"},
    {29, u"World Mercator (EPSG:3395, EPSG:3857)"},
    {30, u"Mercator (2SP)"},
    {31, u"Pulkovo 2011"},
    {32, u"VN-2000 (EPSG:3405, EPSG:3406)"},
    {33, u"VN-2000/TM-3 (EPSG:6956 - EPSG:6959)"},
    {51, u"Undefined"},
    {52, u"Gauss-Kruger"},
    {53, u"Conformal conic"},
    {54, u"Cylindrical special for space navigation"},
    {55, u"Lambert azimuthal equal area"},
    {56, u"Stereographic"},
    {57, u"Postel Azimuthal equidistant"},
    {58, u"Lambert azimuthal equal area"},
    {59, u"Mercator projection"},
    {60, u"Urmaev Sinusoidal Pseudocilindrical"},
    {61, u"Polyconic projection CNIIGAIK"},
    {62, u"Policonic modified"},
    {63, u"Pseudoconic arbitrary projection"},
    {64, u"Polar Stereographic"},
    {65, u"Chebyshev conformal projection"},
    {66, u"Gnomonic"},
    {67, u"Cylindrical special (scheme)"},
    {68, u"Transverse Mercator"},
    {69, u"Kavrajsky pseudocylindrical sinusoidal equal-area"},
    {70, u"Mollweide pseudocylindrical elliptical equal-area "},
    {71, u"Conical equidistant (straight)"},
    {72, u"Authalic conical (straight)"},
    {73, u"Lambert conic conformal"},
    {74, u"Azimuthal orthomorphic polar (stereographic)"},
    {75, u"Lambert azimuthal equal area"},
    {76, u"Urmaev Sinusoidal Pseudocilindrical"},
    {77, u"Aitoff azimuthal equal area"},
    {78, u"Cylindrical equidistant"},
    {79, u"Lambert Cylindrical equal area"},
    {80, u"Policonic modified (international)"},
    {81, u"Lambert azimuthal equal area"},
    {82, u"Transverse cylindrical"},
    {83, u"Gauss-Kruger 63 year"},
    {84, u"Latitude/Longitude"},
    {85, u"Miller Cylindrical on sphere EPSG:54003"},
    {86, u"World Mercator (EPSG:3395,EPSG:3857)"},
    {87, u"Mercator (2SP) projection"},
    {88, u"Modified azimuthal equidistant"},
    {89, u"Guam Projection (azimuthal equidistant)"},
    {90, u"Double Stereographic"},
    {91, u"Pseudoconic equal area Bonne"},
    {101, u"Open matrix"}, // Maprmfap101EN
    {102, u" Map and matrix have different projection parameters.\n Matrix file is Read only.\n "}, // Maprmfap102EN
    {103, u"\n\n Open matrix without transformation of the projection ?"}, // Maprmfap103EN
    {104, u"Map and matrix have different coordinate systems.\n "}, // Maprmfap104EN
    {105, u" \n\n Do you want to transform the matrix ?"}, // Maprmfap105EN
    {106, u"Open matrix with transformation"}, // Maprmfap106EN
    {107, u"Transformation of matrix to coordinate system of map is not executed -\n\n"}, // Maprmfap107EN
    {108, u"Open raster"}, // Maprmfap108EN
    {109, u"Map and raster have different coordinate systems.\n "}, // Maprmfap109EN
    {110, u" \n\n Do you want to transform the raster ?"}, // Maprmfap110EN
    {111, u"Transformation of raster to coordinate system of a map is not executed - \n\n"}, // Maprmfap111EN
    {112, u" Type of added matrix does not correspond to types of opened matrixes.\n Incorrect display and obtaining of altitudes is possible.\n Continue ?"}, // Maprmfap112EN
    {113, u"Standard"}, // MapRsc113EN
    {114, u"SHEET FRAME"}, // MapRsc114EN
    {115, u"SERVICE LINE"}, // MapRsc115EN
    {116, u"SERVICE POLYGON"}, // MapRsc116EN
    {117, u"SERVICE MARK"}, // MapRsc117EN
    {118, u"SERVICE TITLE"}, // MapRsc118EN
    {119, u"SERVICE VECTOR"}, // MapRsc119EN
    {120, u"SERVICE MIXED MARK"}, // MapRsc120EN
    {121, u"SERVICE OBJECT"}, // MapRsc121EN
    {122, u"SYSTEM"}, // MapRsc122EN
    {123, u"LINE"}, // MapRsc123EN
    {124, u"POLYGON"}, // MapRsc124EN
    {125, u"POINT"}, // MapRsc125EN
    {126, u"TITLE"}, // MapRsc126EN
    {127, u"VECTOR"}, // MapRsc127EN
    {128, u"MIXED"}, // MapRsc128EN
    {129, u"Tree of templates"}, // MapRsc3d129EN
    {130, u"Tree of textures"}, // MapRsc3d130EN
    {131, u"SYSTEM"},
    {132, u"CODE OF OBJECT"},
    {133, u"GROPE LEADER"},
    {134, u"GROPE SLAVE"},
    {135, u"GROPE PARTNER"},
    {136, u"REFERENCE TO TITLE (LABEL)"},
    {137, u"TITLE REFERENCE TO OBJECT"},
    {138, u"LAYER SHORT NAME FOR OBJECT"},
    {139, u"SHORT NAME OF OBJECT"},
    {140, u"OBJECT IDENT"},
    {141, u"DATE OF OBJECT CREATION"},
    {142, u"TIME OF OBJECT CREATION"},
    {143, u"AUTHOR NAME"},
    {144, u"DATE OF OBJECT CORRECTION"},
    {145, u"TIME OF OBJECT CORRECTION"},
    {146, u"AUTHOR OF OBJECT CORRECTION"},
    {147, u"NAME OF RSC FILE"},
    {148, u"OBJECT VIEW SCALE(%)"},
    {149, u"OBJECT COLOR RGB"},
    {150, u"FONT HEIGHT"},
    {151, u"FONT NAME"},
    {152, u"THICKNESS OF LINE IN MM"},
    {153, u"THICKNESS OF LINE END IN MM"},
    {154, u"WEIGHT OF OBJECT COLOR (%)"},
    {155, u"ABSOLUTE HEIGHT"},
    {156, u"OBJECT NAME"},
    {157, u"REFERENCE TO ANY DOCUMENT"},
    {158, u"REFERENCE TO ANY MAP"},
    {159, u"OBJECT IS DELETED"},
    {160, u"Searching in area"}, // Mapselc160EN
    {161, u"Searching by object type"}, // Mapselc161EN
    {162, u"Searching of objects"}, // Mapselc162EN
    {163, u"Inverted marking"}, // Mapselc163EN
    {164, u"Open TIN-model"}, // Maptinap164EN
    {165, u"TIN-model is out of region. Continue ?"}, // Maptinap165EN
    {166, u"Structure control"}, // Mapupdt166EN
    {167, u" Previous opening map fault - \n\n"}, // Mapupdt167EN
    {168, u"\n\n Do you want to control data structure ?"}, // Mapupdt168EN
    {169, u"Prepare sheet: "}, // Mapupdt169EN
    {170, u"Object write error ! \n\nNo available space or data error !\n\n Continue ?"}, // Mapupdt170EN
    {171, u"Prepare data"}, // Mapupdt171EN
    {172, u"The map is placed on a server !\n The removed data processing cannot be executed !"}, // Mapupdt172EN
    {173, u"Errors are found and corrected: "}, // Mapupdt173EN
    {174, u"Visibility area building"}, // Mapviewz174EN
    {175, u"The viewing angle is equal to null. Calculation failure."}, // Mapviewz175EN
    {176, u"Distance is null. Calculation failure."}, // Mapviewz176EN
    {177, u"Raster have not 16 colors. Calculation failure."}, // Mapviewz177EN
    {178, u"Do you want to break calculation ?"}, // Mapviewz178EN
    {179, u"Visibility of points by surface"}, // Mapviewz179EN
    {180, u"First point is out of matrix."}, // Mapviewz180EN
    {181, u"Second point is out of matrix."}, // Mapviewz181EN
    {182, u"Points are out of matrix."}, // Mapviewz182EN
    {183, u"Section is out of raster. Calculation failure."}, // Mapviewz183EN
    {184, u" Probably the map is already opened - \n\n"}, // Mapwrite184EN
    {185, u"\n\n Do you want to continue creation of a map ?"}, // Mapwrite185EN
    {186, u"Create new map"}, // Mapwrite186EN
    {187, u"Create a small copy of the matrix"}, // Mtrbase187EN
    {188, u"Update of the matrix"}, // Mtrbase188EN
    {189, u"Update of the raster"}, // Rstbase189EN
    {190, u"Create a small copy of the raster"}, // Rstbase190EN
    {191, u"Open map"}, // Sitacces191EN
    {192, u" Coordinate system of new map and coordinate system another data are different. \n Do you want to transform map ? \n\n "}, // Sitacces192EN
    {193, u"Transformation of the map"}, // Site193EN
    {194, u"Prepare failure. Map is already open - \n\n"}, // Site194EN
    {195, u"No mandatory semantics"}, // Gmlclass195EN
    {196, u"Could not find a mandatory attribute of the object \"gml:id\""}, // Gmlclass196EN
    {197, u"Number of points metrics"}, // Gmlclass197EN
    {198, u"does not match the type of object"}, // Gmlclass198EN
    {199, u"Open COM port"}, // PortCOM199EN
    {200, u"***** Writing in the protocol terminated due to exceeding the error limit"}, // Gmlclass200EN
    {201, u"POLYGON COLOR RGB"}, // MapRsced201EN
    {202, u"OBJECT ID GUID"}, // MapRsced202EN
    {203, u"Default templet"}, // MapRsced203EN
    {210, u"Undefined"},
    {211, u"Baltic height system (based on Kronstadt graduated pole)"},
    {212, u"Australian height system 1971 year"},
    {213, u"Mean level of Adriatic Sea in Trieste (Austria)"},
    {214, u"Mean level of North Sea in Ostend 'Zero-Normal'"},
    {215, u"Mean low-water level of North Sea in Ostend (Belgium)"},
    {216, u"Mean sea level in a English Channel(Great Britain)"},
    {217, u"Mean level of Irish Sea in Belfast (Northern Ireland)"},
    {218, u"Mean level of Atlantic Ocean in Malik-Xed (Ireland)"},
    {219, u"Low water level in Dublin (Ireland)"},
    {220, u"Mean level of Aegean Sea at port of Piraeus (Greece)"},
    {221, u"Mean sea level near Danish coast (Denmark)"},
    {222, u"Mean level of Faxafloi Bay in Reykjavik (Iceland)"},
    {223, u"Mean level of Mediterranean Sea in Alicante (Spain)"},
    {224, u"Mean level of Atlantic Ocean (Canary Islands)"},
    {225, u"Mean level of Ligurian Sea in Genoa (Italy)"},
    {226, u"Mean level of Northern Sea (Netherlands, Germany)"},
    {227, u"Mean sea level in Oslo - 'Norwegian normal null '(South Norway)"},
    {228, u"Mean sea level in harbour of Narvik (Norway)"},
    {229, u"Mean level of Atlantic Ocean in Cascais (Portugal)"},
    {230, u"Mean level of Baltic Sea in Helsinki (Finland)"},
    {231, u"Mean water level in Swedish shores (Sweden)"},
    {232, u"Mean level of the Mediterranean Sea in Topsail (Francium, Switzerland)"},
    {233, u"Mean level of the seas surrounding Turkey (Turkey)"},
    {234, u"Mean level of the seas and oceans around USA and Canada (USA, Canada)"},
    {235, u"Baltic's system 1977 year"},
    {236, u"Mean level of Okhotsk sea and Pacific Ocean"},
    {237, u"Mean sea level (MSL)"},
    {238, u"Geodetic height on spheroid WGS-84"},
    {239, u"Geodetic height at a given spheroid"},
    {250, u"Creating overview image..."}, // Rmftif250EN
};
// Belongs to the second table alone: 208 rows with 250 as the last number, against 183 in the
// first. Pairing a table with the other's count would either read past its end or hide its last
// rows.
const size_t kCatalogue2ENCount = sizeof(kCatalogue2EN) / sizeof(kCatalogue2EN[0]);

}  // namespace kst
