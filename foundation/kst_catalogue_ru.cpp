// The two numbered message catalogues in Russian: the same numbers, the same
// placeholders and line feeds as the English ones.
#include "foundation/kst_catalogue.h"

namespace kst {

const CatalogueEntry kCatalogue1RU[] = {
    {1, u"Обработчик ошибок"}, // DataErrorRU
    {2, u"Ошибочная версия модуля  - "}, // ErrorVersionRU
    {3, u"Open fault, file - " /* TRANSLATE */}, // OpenFileErrorRU
    {4, u"Create error, file - " /* TRANSLATE */}, // CreateFileErrorRU
    {5, u"Invalid data, file - " /* TRANSLATE */}, // DataFileErrorRU
    {6, u"Too many sheets in map - " /* TRANSLATE */}, // BigFileErrorRU
    {7, u"Read fault, file - " /* TRANSLATE */}, // ReadFileErrorRU
    {8, u"Write fault , file - " /* TRANSLATE */}, // WriteFileErrorRU
    {9, u"Too many open files - " /* TRANSLATE */}, // ManyFileErrorRU
    {10, u"Old version of structure - " /* TRANSLATE */}, // OldVersionErrorRU
    {11, u"Memory error for file - " /* TRANSLATE */}, // MemoryErrorRU
    {12, u"Disk is full - " /* TRANSLATE */}, // DiskSpaceErrorRU
    {13, u"Неизвестная ошибка - "}, // UnknownErrorRU
    {17, u"Warning! Classificator is changed - " /* TRANSLATE */}, // RscStyleRU
    {18, u"Библиотека не найдена - "}, // LoadLibErrorRU
    {19, u"Library is bad - " /* TRANSLATE */}, // EntryLibErrorRU
    {20, u"Ошибка входных данных - "}, // InputDataErrorRU
    {21, u"File not found - " /* TRANSLATE */}, // FileNotFoundRU
    {22, u"Path not found - " /* TRANSLATE */}, // PathNotFoundRU
    {23, u"Maps which are opened on Quillon, \ncannot be kept in other formats or maps by the user -\n\n" /* TRANSLATE */},
    {24, u"Error of data transmission on a server - " /* TRANSLATE */}, // SendErrorRU
    {25, u"Error of data transmission from a server - " /* TRANSLATE */}, // RecvErrorRU
    {26, u"Data access denied - " /* TRANSLATE */}, // DataAccessErrorRU
    {27, u"The file is occupied too long - " /* TRANSLATE */}, // FileLockRU
    {28, u"\nPermission denied" /* TRANSLATE */}, // NoAccessRU
    {29, u"\nBad file descriptir" /* TRANSLATE */}, // BadFileDescrRU
    {30, u"\nOperation not permitted" /* TRANSLATE */}, // OperationNotPermittedRU
    {31, u"\nRead-only file system" /* TRANSLATE */}, // ReadOnlyFileSystemRU
    {32, u"\nNo such file or directory" /* TRANSLATE */}, // NoFileOrDirectoryRU
    {33, u"Create dialog failure - " /* TRANSLATE */}, // CreateDialogRU
    {34, u"Error in the calculation - " /* TRANSLATE */}, // DoErrorRU
    {35, u"Contour contains errors. Number of errors: " /* TRANSLATE */}, // CrossError35RU
    {36, u"Processing error. Contour contain errors" /* TRANSLATE */}, // CrossError36RU
    {37, u"Ошибок нет"},
    {38, u"Unknown error" /* TRANSLATE */},
    {39, u"Error input parameters" /* TRANSLATE */},
    {40, u"Error object type" /* TRANSLATE */},
    {41, u"Error object structure" /* TRANSLATE */},
    {42, u"Contour points count is less than minimal" /* TRANSLATE */},
    {43, u"Contour mismatched points count is less than minimal" /* TRANSLATE */},
    {44, u"Total points count of object is more than maximum" /* TRANSLATE */},
    {45, u"Square object contour is not circuitous" /* TRANSLATE */},
    {46, u"Object contour is not circuitous. Error given type of processing" /* TRANSLATE */},
    {47, u"Error allocating memory" /* TRANSLATE */},
    {48, u"Crossing point count is more than maximum (buffer is small)" /* TRANSLATE */},
    {49, u"Error adding subobject" /* TRANSLATE */},
    {50, u"Error adding points" /* TRANSLATE */},
    {51, u"Error deleting points" /* TRANSLATE */},
    {52, u"Self-crossing object contour was found" /* TRANSLATE */},
    {53, u"Crossing of object contours was found" /* TRANSLATE */},
    {54, u"No crossing. Object is inside template" /* TRANSLATE */},
    {55, u"No crossing. Object is outside template" /* TRANSLATE */},
    {56, u"Object contour belong to template contour" /* TRANSLATE */},
    {57, u"Error processing. No crossing" /* TRANSLATE */},
    {58, u"Input parameters contain invalid current number of subobject (template)" /* TRANSLATE */},
    {59, u"Square method processing. Template contour points count is less than 4" /* TRANSLATE */},
    {60, u"Square method processing. Template contour is not circuitous" /* TRANSLATE */},
    {61, u"Square method processing. Object or subobject contour is not circuitous" /* TRANSLATE */},
    {62, u"Search is inside area. Template contour mismatched points count is less than 4" /* TRANSLATE */},
    {63, u"Search is inside area. Template contour is not circuitous" /* TRANSLATE */},
    {64, u"Search is outside area. Template contour mismatched points count is less than 4 " /* TRANSLATE */},
    {65, u"Search is outside area. Template contour is not circuitous" /* TRANSLATE */},
    {66, u"Determining location. Template contour mismatched points count is less than 4" /* TRANSLATE */},
    {67, u"Determining location. Template contour is not circuitous" /* TRANSLATE */},
    {68, u"Request template contour. Invalid current number of subobject" /* TRANSLATE */},
    {69, u"Template is not specified. Invalid order call functions" /* TRANSLATE */},
    {70, u"Template is not specified. When template checking was detected error" /* TRANSLATE */},
    {71, u"Object is not specified. Invalid order call functions" /* TRANSLATE */},
    {72, u"Object is not specified. When object checking was detected error" /* TRANSLATE */},
    {73, u"Error processing. Checking self-crossing is disabled" /* TRANSLATE */},
    {74, u"Error processing. Template points number exceeded maximum" /* TRANSLATE */},
    {75, u"Error processing. Object points number exceeded maximum" /* TRANSLATE */},
    {76, u"Error processing. Points number of formed object exceeded maximum" /* TRANSLATE */},
    {77, u"Number of errors exceeds the maximum" /* TRANSLATE */},
    {78, u"Overlay lines of contour was found" /* TRANSLATE */},
    {79, u"Overlay lines of contours were found" /* TRANSLATE */},
    {80, u"Adjacent lines of contour was found" /* TRANSLATE */},
    {81, u"Adjacent lines of contours were found" /* TRANSLATE */},
    {82, u"Points of contour are very near" /* TRANSLATE */},
    {83, u"Points of contours are very near" /* TRANSLATE */},
    {84, u"Peak at the point of contour" /* TRANSLATE */},
    {85, u"Double points were found" /* TRANSLATE */},
    {86, u"Double points in tolerance were found" /* TRANSLATE */},
    {87, u"Areal object inside subobject" /* TRANSLATE */},
    {88, u"Subobject of areal object inside subobject" /* TRANSLATE */},
    {89, u"Subobject outside areal object" /* TRANSLATE */},
    {133, u"Subobject: " /* TRANSLATE */}, // CrossError133RU
    {134, u"Socket error" /* TRANSLATE */}, // SocketError134RU
    {135, u"Areal object inside subobject: " /* TRANSLATE */}, // CrossError135RU
    {136, u"Subobject inside subobject: " /* TRANSLATE */}, // CrossError136RU
    {137, u"Subobject outside areal object. Subobject: " /* TRANSLATE */}, // CrossError137RU
    {138, u"Number of errors exceeds the maximum: " /* TRANSLATE */}, // CrossError138RU
    {139, u"Crossing of lines. Numbers of points: " /* TRANSLATE */}, // CrossError139RU
    {140, u"" /* TRANSLATE */},
    {141, u"Crossing of object and subobject. Subobject: " /* TRANSLATE */}, // CrossError141RU
    {142, u"Crossing of subobjects: " /* TRANSLATE */}, // CrossError142RU
    {143, u"Overlay of lines. Numbers of points: " /* TRANSLATE */}, // CrossError143RU
    {144, u"" /* TRANSLATE */},
    {145, u"Overlapping or adjacency subobjects: " /* TRANSLATE */}, // CrossError145RU
    {146, u"Adjacency of lines. Numbers of points: " /* TRANSLATE */}, // CrossError146RU
    {147, u"" /* TRANSLATE */},
    {148, u"Adjacency of subobject and object. Subobject: " /* TRANSLATE */}, // CrossError148RU
    {149, u"Adjacency of subobjects: " /* TRANSLATE */}, // CrossError149RU
    {150, u"Convergence of points: " /* TRANSLATE */}, // CrossError150RU
    {151, u"" /* TRANSLATE */},
    {152, u"Convergence of subobjects: " /* TRANSLATE */}, // CrossError152RU
    {153, u"Peak at the point: " /* TRANSLATE */}, // CrossError153RU
    {154, u"" /* TRANSLATE */},
    {155, u"Double points in tolerance: " /* TRANSLATE */}, // CrossError155RU
    {156, u"" /* TRANSLATE */},
    {157, u"Double points: " /* TRANSLATE */}, // CrossError157RU
    {158, u"" /* TRANSLATE */},
    {159, u"Processing error. Contour contain errors. Error code: " /* TRANSLATE */}, // CrossError159RU
    {160, u"File already exist, overwrite?\n\n" /* TRANSLATE */}, // Mapdef1RU
    {161, u"Coping RSC file" /* TRANSLATE */}, // Mapdef2RU
    {162, u"Undo action ..." /* TRANSLATE */}, // Mapdef3RU
    {163, u"Redo action ..." /* TRANSLATE */}, // Mapdef4RU
    {164, u"The map is placed on a server !\n The removed data processing cannot be executed !" /* TRANSLATE */}, // Mapdef5RU
    {165, u"Updating of map CRS" /* TRANSLATE */}, // Mapdef6RU
    {166, u"Projection parameters was updated" /* TRANSLATE */}, // Mapdef7RU
    {167, u"The map will be removed" /* TRANSLATE */}, // Mapdef8RU
    {168, u"Copy map - " /* TRANSLATE */}, // Mapdef9RU
    {169, u"APPEND SHEET : %i" /* TRANSLATE */}, // Mapdef10RU
    {170, u"CREATING SHEET : " /* TRANSLATE */}, // Mapdef11RU
    {171, u"DELETING SHEET : %i" /* TRANSLATE */}, // Mapdef12RU
    {172, u"Relink map with classificator" /* TRANSLATE */}, // MapexcodRU
    {173, u"Data structure error \n\n Do you want to continue data processing ?" /* TRANSLATE */}, // Mapframe1RU
    {174, u"Data structure error \n\n Do you want to continue data processing ?" /* TRANSLATE */}, // Mapframe2RU
    {175, u"Topographic map scale error \n\n Do you want to continue data processing ?" /* TRANSLATE */}, // Mapframe3RU
    {176, u"Creating sheet frame failure \n\n Do you want to continue data processing ?" /* TRANSLATE */}, // Mapframe4RU
    {177, u"Map sheet coordinates not to agree with sheet nomenclature\n\n Do you want to continue data processing ?" /* TRANSLATE */}, // Mapframe5RU
    {178, u"Creating sheet frame" /* TRANSLATE */}, // Mapframe6RU
    {179, u"Line object has points count less 2" /* TRANSLATE */}, // MapInfo1RU
    {180, u"Square object has points count less 4" /* TRANSLATE */}, // MapInfo2RU
    {181, u"Оbject : " /* TRANSLATE */}, // MapInfo3RU
    {182, u" subobject : " /* TRANSLATE */}, // MapInfo4RU
    {183, u"POLYGON" /* TRANSLATE */}, // MapInfo5RU
    {184, u"MARK" /* TRANSLATE */}, // MapInfo6RU
    {185, u"VECTOR" /* TRANSLATE */}, // MapInfo7RU
    {186, u"TITLE" /* TRANSLATE */}, // MapInfo8RU
    {187, u"MIXED MARK" /* TRANSLATE */}, // MapInfo9RU
    {188, u"LINE" /* TRANSLATE */}, // MapInfo10RU
    {189, u"Invalid input data, IP address - " /* TRANSLATE */}, // MapLink1RU
    {190, u"Opening of connection with the Quillon" /* TRANSLATE */}, // MapLink2RU
    {191, u"Host not found - " /* TRANSLATE */}, // MapLink3RU
    {192, u"Server not found, host - " /* TRANSLATE */}, // MapLink4RU
    {193, u" Connect socket fault. Probably the Server is not active\n or has other parameters of connection (the address and port) !\n\n" /* TRANSLATE */}, // MapLink5RU
    {194, u" Host - " /* TRANSLATE */}, // MapLink6RU
    {195, u", port - " /* TRANSLATE */}, // MapLink7RU
    {196, u"\n\n Try again?" /* TRANSLATE */}, // MapLink8RU
    {197, u"Network is unreachable - " /* TRANSLATE */}, // MapLink9RU
    {198, u"Connect socket fault, error code - " /* TRANSLATE */}, // MapLink10RU
    {199, u"Quillon not reply. Repeat ?" /* TRANSLATE */}, // MapLink11RU
    {200, u"Read from Quillon" /* TRANSLATE */}, // MapLink12RU
    {201, u"User registration for Quillon - " /* TRANSLATE */}, // MapLink13RU
    {202, u"For registration of the new user it is necessary for you to close all data on the Server !" /* TRANSLATE */}, // MapLink14RU
    {203, u" The user is already registered on the Server - " /* TRANSLATE */}, // MapLink15RU
    {204, u"\n Repeated registration is forbidden !" /* TRANSLATE */}, // MapLink16RU
    {205, u"Registration of the user is forbidden - " /* TRANSLATE */}, // MapLink17RU
    {206, u"The version of the Quillon has become outdated. Updating is necessary !" /* TRANSLATE */}, // MapLink18RU
    {207, u"Quillon can't access to Active Directory !" /* TRANSLATE */}, // MapLink19RU
    {208, u"Service process handles data at the server    " /* TRANSLATE */}, // MapLink20RU
    {209, u" The operation will be repeated automatically \n until the completion of the procedure or cancel" /* TRANSLATE */}, // MapLink21RU
    {210, u" Processed %d %%, remaining %d seconds\n\n Repeat the operation ?" /* TRANSLATE */}, // MapLink22RU
    {211, u"Quillon" /* TRANSLATE */}, // MapLink23RU
    {212, u"Open matrix - " /* TRANSLATE */}, // Mapmtlap1RU
    {213, u"Map and matrix have different coordinate systems. Continue ?" /* TRANSLATE */}, // Mapmtlap2RU
    {214, u"Matrix is out of region. Continue ?" /* TRANSLATE */}, // Mapmtlap3RU
    {215, u"Union of objects" /* TRANSLATE */}, // Mappoint1RU
    {216, u"Loading of Database " /* TRANSLATE */}, // MapLink24RU
    {220, u"version " /* TRANSLATE */}, // Mapapi220RU
    {221, u"Old version of the Quillon don't support the command - " /* TRANSLATE */}, // Maperror221RU
    {222, u"Path finding..." /* TRANSLATE */}, // graphex222RU
    {223, u"Building graph of remoteness..." /* TRANSLATE */}, // graphex223RU
    {224, u"Tour finding..." /* TRANSLATE */}, // graphex224RU
    {225, u"Determining size of arrays..." /* TRANSLATE */}, // graphex225RU
    {226, u"Load graph objects..." /* TRANSLATE */}, // graphex226RU
    {227, u"Replace turn bans key to index..." /* TRANSLATE */}, // graphex227RU
    {228, u"Replace edges key to index..." /* TRANSLATE */}, // graphex228RU
    {229, u"Replacement key of edges, coming from nodes, to the index..." /* TRANSLATE */}, // graphex229RU
    {230, u"Error starting program - " /* TRANSLATE */}, // Maperror230RU
    {231, u"To print the data is not allowed - " /* TRANSLATE */}, // Maperror231RU
    {232, u"This type of information is not supported  - " /* TRANSLATE */}, // ParseData232RU
};
const size_t kCatalogue1RUCount = sizeof(kCatalogue1RU) / sizeof(kCatalogue1RU[0]);

const CatalogueEntry kCatalogue2RU[] = {
    {1, u"Open USB port" /* TRANSLATE */}, // Mapport1RU
    {2, u"Unable to open the port - " /* TRANSLATE */}, // Mapport2RU
    {3, u"Unable to configure the serial port - " /* TRANSLATE */}, // Mapport3RU
    {4, u"Unable to set the time-out parameters - " /* TRANSLATE */}, // Mapport4RU
    {5, u"Opening raster list" /* TRANSLATE */}, // Mapproj5RU
    {6, u"Opening - %s, (%u from %u)" /* TRANSLATE */}, // Mapproj6RU
    {7, u"Opening matrix list" /* TRANSLATE */}, // Mapproj7RU
    {8, u"Opening map list" /* TRANSLATE */}, // Mapproj8RU
    {9, u"Opening WMS list" /* TRANSLATE */}, // Mapproj9RU
    {10, u"Не установлено"},
    {11, u"Pulkovo 42" /* TRANSLATE */},
    {12, u"User defined" /* TRANSLATE */},
    {13, u"Space navigation" /* TRANSLATE */},
    {14, u"Pulkovo 42 city plan" /* TRANSLATE */},
    {15, u"Large scale plan (Nonearth)" /* TRANSLATE */},
    {16, u"Aeronautic map" /* TRANSLATE */},
    {17, u"Mercator projection" /* TRANSLATE */},
    {18, u"Aviation" /* TRANSLATE */},
    {19, u"Scheme" /* TRANSLATE */},
    {20, u"UTM NAD 27" /* TRANSLATE */},
    {21, u"UTM WGS84" /* TRANSLATE */},
    {22, u"Transverse Mercator" /* TRANSLATE */},
    {23, u"Pulkovo 63" /* TRANSLATE */},
    {24, u"Pulkovo 95" /* TRANSLATE */},
    {25, u"Transverse Mercator" /* TRANSLATE */},
    {26, u"Latitude/Longitude" /* TRANSLATE */},
    {27, u"World Map (Miller Cylindrical)" /* TRANSLATE */},
    {28, u"Pulkovo 42 local system" /* TRANSLATE */},
    {29, u"World Mercator (EPSG:3395, EPSG:3857)" /* TRANSLATE */},
    {30, u"Mercator (2SP)" /* TRANSLATE */},
    {31, u"Pulkovo 2011" /* TRANSLATE */},
    {32, u"VN-2000 (EPSG:3405, EPSG:3406)" /* TRANSLATE */},
    {33, u"VN-2000/TM-3 (EPSG:6956 - EPSG:6959)" /* TRANSLATE */},
    {51, u"Undefined" /* TRANSLATE */},
    {52, u"Гаусса-Крюгера равноугольная"},
    {53, u"Conformal conic" /* TRANSLATE */},
    {54, u"Cylindrical special for space navigation" /* TRANSLATE */},
    {55, u"Lambert azimuthal equal area" /* TRANSLATE */},
    {56, u"Stereographic" /* TRANSLATE */},
    {57, u"Postel Azimuthal equidistant" /* TRANSLATE */},
    {58, u"Lambert azimuthal equal area" /* TRANSLATE */},
    {59, u"Mercator projection" /* TRANSLATE */},
    {60, u"Urmaev Sinusoidal Pseudocilindrical" /* TRANSLATE */},
    {61, u"Polyconic projection CNIIGAIK" /* TRANSLATE */},
    {62, u"Policonic modified" /* TRANSLATE */},
    {63, u"Pseudoconic arbitrary projection" /* TRANSLATE */},
    {64, u"Polar Stereographic" /* TRANSLATE */},
    {65, u"Chebyshev conformal projection" /* TRANSLATE */},
    {66, u"Gnomonic" /* TRANSLATE */},
    {67, u"Cylindrical special (scheme)" /* TRANSLATE */},
    {68, u"Transverse Mercator" /* TRANSLATE */},
    {69, u"Kavrajsky pseudocylindrical sinusoidal equal-area" /* TRANSLATE */},
    {70, u"Mollweide pseudocylindrical elliptical equal-area " /* TRANSLATE */},
    {71, u"Conical equidistant (straight)" /* TRANSLATE */},
    {72, u"Authalic conical (straight)" /* TRANSLATE */},
    {73, u"Lambert conic conformal" /* TRANSLATE */},
    {74, u"Azimuthal orthomorphic polar (stereographic)" /* TRANSLATE */},
    {75, u"Lambert azimuthal equal area" /* TRANSLATE */},
    {76, u"Urmaev Sinusoidal Pseudocilindrical" /* TRANSLATE */},
    {77, u"Aitoff azimuthal equal area" /* TRANSLATE */},
    {78, u"Cylindrical equidistant" /* TRANSLATE */},
    {79, u"Lambert Cylindrical equal area" /* TRANSLATE */},
    {80, u"Policonic modified (international)" /* TRANSLATE */},
    {81, u"Lambert azimuthal equal area" /* TRANSLATE */},
    {82, u"Transverse cylindrical" /* TRANSLATE */},
    {83, u"Gauss-Kruger 63 year" /* TRANSLATE */},
    {84, u"Latitude/Longitude" /* TRANSLATE */},
    {85, u"Miller Cylindrical on sphere EPSG:54003" /* TRANSLATE */},
    {86, u"World Mercator (EPSG:3395,EPSG:3857)" /* TRANSLATE */},
    {87, u"Mercator (2SP) projection" /* TRANSLATE */},
    {88, u"Modified azimuthal equidistant" /* TRANSLATE */},
    {89, u"Guam Projection (azimuthal equidistant)" /* TRANSLATE */},
    {90, u"Double Stereographic" /* TRANSLATE */},
    {91, u"Pseudoconic equal area Bonne" /* TRANSLATE */},
    {101, u"Open matrix" /* TRANSLATE */}, // Maprmfap101RU
    {102, u" Map and matrix have different projection parameters.\n Matrix file is Read only.\n " /* TRANSLATE */}, // Maprmfap102RU
    {103, u"\n\n Open matrix without transformation of the projection ?" /* TRANSLATE */}, // Maprmfap103RU
    {104, u"Map and matrix have different coordinate systems.\n " /* TRANSLATE */}, // Maprmfap104RU
    {105, u" \n\n Do you want to transform the matrix ?" /* TRANSLATE */}, // Maprmfap105RU
    {106, u"Open matrix with transformation" /* TRANSLATE */}, // Maprmfap106RU
    {107, u"Transformation of matrix to coordinate system of map is not executed -\n\n" /* TRANSLATE */}, // Maprmfap107RU
    {108, u"Open raster" /* TRANSLATE */}, // Maprmfap108RU
    {109, u"Map and raster have different coordinate systems.\n " /* TRANSLATE */}, // Maprmfap109RU
    {110, u" \n\n Do you want to transform the raster ?" /* TRANSLATE */}, // Maprmfap110RU
    {111, u"Transformation of raster to coordinate system of a map is not executed - \n\n" /* TRANSLATE */}, // Maprmfap111RU
    {112, u" Type of added matrix does not correspond to types of opened matrixes.\n Incorrect display and obtaining of altitudes is possible.\n Continue ?" /* TRANSLATE */}, // Maprmfap112RU
    {113, u"Стандартная"}, // MapRsc113RU
    {114, u"SHEET FRAME" /* TRANSLATE */}, // MapRsc114RU
    {115, u"SERVICE LINE" /* TRANSLATE */}, // MapRsc115RU
    {116, u"SERVICE POLYGON" /* TRANSLATE */}, // MapRsc116RU
    {117, u"SERVICE MARK" /* TRANSLATE */}, // MapRsc117RU
    {118, u"SERVICE TITLE" /* TRANSLATE */}, // MapRsc118RU
    {119, u"SERVICE VECTOR" /* TRANSLATE */}, // MapRsc119RU
    {120, u"SERVICE MIXED MARK" /* TRANSLATE */}, // MapRsc120RU
    {121, u"SERVICE OBJECT" /* TRANSLATE */}, // MapRsc121RU
    {122, u"SYSTEM" /* TRANSLATE */}, // MapRsc122RU
    {123, u"LINE" /* TRANSLATE */}, // MapRsc123RU
    {124, u"POLYGON" /* TRANSLATE */}, // MapRsc124RU
    {125, u"POINT" /* TRANSLATE */}, // MapRsc125RU
    {126, u"TITLE" /* TRANSLATE */}, // MapRsc126RU
    {127, u"VECTOR" /* TRANSLATE */}, // MapRsc127RU
    {128, u"MIXED" /* TRANSLATE */}, // MapRsc128RU
    {129, u"Tree of templates" /* TRANSLATE */}, // MapRsc3d129RU
    {130, u"Tree of textures" /* TRANSLATE */}, // MapRsc3d130RU
    {131, u"SYSTEM" /* TRANSLATE */},
    {132, u"CODE OF OBJECT" /* TRANSLATE */},
    {133, u"GROPE LEADER" /* TRANSLATE */},
    {134, u"GROPE SLAVE" /* TRANSLATE */},
    {135, u"GROPE PARTNER" /* TRANSLATE */},
    {136, u"REFERENCE TO TITLE (LABEL)" /* TRANSLATE */},
    {137, u"TITLE REFERENCE TO OBJECT" /* TRANSLATE */},
    {138, u"LAYER SHORT NAME FOR OBJECT" /* TRANSLATE */},
    {139, u"SHORT NAME OF OBJECT" /* TRANSLATE */},
    {140, u"OBJECT IDENT" /* TRANSLATE */},
    {141, u"DATE OF OBJECT CREATION" /* TRANSLATE */},
    {142, u"TIME OF OBJECT CREATION" /* TRANSLATE */},
    {143, u"AUTHOR NAME" /* TRANSLATE */},
    {144, u"DATE OF OBJECT CORRECTION" /* TRANSLATE */},
    {145, u"TIME OF OBJECT CORRECTION" /* TRANSLATE */},
    {146, u"AUTHOR OF OBJECT CORRECTION" /* TRANSLATE */},
    {147, u"NAME OF RSC FILE" /* TRANSLATE */},
    {148, u"OBJECT VIEW SCALE(%)" /* TRANSLATE */},
    {149, u"OBJECT COLOR RGB" /* TRANSLATE */},
    {150, u"FONT HEIGHT" /* TRANSLATE */},
    {151, u"FONT NAME" /* TRANSLATE */},
    {152, u"THICKNESS OF LINE IN MM" /* TRANSLATE */},
    {153, u"THICKNESS OF LINE END IN MM" /* TRANSLATE */},
    {154, u"WEIGHT OF OBJECT COLOR (%)" /* TRANSLATE */},
    {155, u"ABSOLUTE HEIGHT" /* TRANSLATE */},
    {156, u"OBJECT NAME" /* TRANSLATE */},
    {157, u"REFERENCE TO ANY DOCUMENT" /* TRANSLATE */},
    {158, u"REFERENCE TO ANY MAP" /* TRANSLATE */},
    {159, u"OBJECT IS DELETED" /* TRANSLATE */},
    {160, u"Searching in area" /* TRANSLATE */}, // Mapselc160RU
    {161, u"Searching by object type" /* TRANSLATE */}, // Mapselc161RU
    {162, u"Searching of objects" /* TRANSLATE */}, // Mapselc162RU
    {163, u"Inverted marking" /* TRANSLATE */}, // Mapselc163RU
    {164, u"Open TIN-model" /* TRANSLATE */}, // Maptinap164RU
    {165, u"TIN-model is out of region. Continue ?" /* TRANSLATE */}, // Maptinap165RU
    {166, u"Structure control" /* TRANSLATE */}, // Mapupdt166RU
    {167, u" Previous opening map fault - \n\n" /* TRANSLATE */}, // Mapupdt167RU
    {168, u"\n\n Do you want to control data structure ?" /* TRANSLATE */}, // Mapupdt168RU
    {169, u"Prepare sheet: " /* TRANSLATE */}, // Mapupdt169RU
    {170, u"Object write error ! \n\nNo available space or data error !\n\n Continue ?" /* TRANSLATE */}, // Mapupdt170RU
    {171, u"Prepare data" /* TRANSLATE */}, // Mapupdt171RU
    {172, u"The map is placed on a server !\n The removed data processing cannot be executed !" /* TRANSLATE */}, // Mapupdt172RU
    {173, u"Errors are found and corrected: " /* TRANSLATE */}, // Mapupdt173RU
    {174, u"Visibility area building" /* TRANSLATE */}, // Mapviewz174RU
    {175, u"The viewing angle is equal to null. Calculation failure." /* TRANSLATE */}, // Mapviewz175RU
    {176, u"Distance is null. Calculation failure." /* TRANSLATE */}, // Mapviewz176RU
    {177, u"Raster have not 16 colors. Calculation failure." /* TRANSLATE */}, // Mapviewz177RU
    {178, u"Do you want to break calculation ?" /* TRANSLATE */}, // Mapviewz178RU
    {179, u"Visibility of points by surface" /* TRANSLATE */}, // Mapviewz179RU
    {180, u"First point is out of matrix." /* TRANSLATE */}, // Mapviewz180RU
    {181, u"Second point is out of matrix." /* TRANSLATE */}, // Mapviewz181RU
    {182, u"Points are out of matrix." /* TRANSLATE */}, // Mapviewz182RU
    {183, u"Section is out of raster. Calculation failure." /* TRANSLATE */}, // Mapviewz183RU
    {184, u" Probably the map is already opened - \n\n" /* TRANSLATE */}, // Mapwrite184RU
    {185, u"\n\n Do you want to continue creation of a map ?" /* TRANSLATE */}, // Mapwrite185RU
    {186, u"Create new map" /* TRANSLATE */}, // Mapwrite186RU
    {187, u"Create a small copy of the matrix" /* TRANSLATE */}, // Mtrbase187RU
    {188, u"Update of the matrix" /* TRANSLATE */}, // Mtrbase188RU
    {189, u"Update of the raster" /* TRANSLATE */}, // Rstbase189RU
    {190, u"Create a small copy of the raster" /* TRANSLATE */}, // Rstbase190RU
    {191, u"Open map" /* TRANSLATE */}, // Sitacces191RU
    {192, u" Coordinate system of new map and coordinate system another data are different. \n Do you want to transform map ? \n\n " /* TRANSLATE */}, // Sitacces192RU
    {193, u"Transformation of the map" /* TRANSLATE */}, // Site193RU
    {194, u"Prepare failure. Map is already open - \n\n" /* TRANSLATE */}, // Site194RU
    {195, u"No mandatory semantics" /* TRANSLATE */}, // Gmlclass195RU
    {196, u"Could not find a mandatory attribute of the object \"gml:id\"" /* TRANSLATE */}, // Gmlclass196RU
    {197, u"Number of points metrics" /* TRANSLATE */}, // Gmlclass197RU
    {198, u"does not match the type of object" /* TRANSLATE */}, // Gmlclass198RU
    {199, u"Open COM port" /* TRANSLATE */}, // PortCOM199RU
    {200, u"***** Writing in the protocol terminated due to exceeding the error limit" /* TRANSLATE */}, // Gmlclass200RU
    {201, u"POLYGON COLOR RGB" /* TRANSLATE */}, // MapRsced201RU
    {202, u"OBJECT ID GUID" /* TRANSLATE */}, // MapRsced202RU
    {203, u"Default templet" /* TRANSLATE */}, // MapRsced203RU
    {210, u"Undefined" /* TRANSLATE */},
    {211, u"Baltic height system (based on Kronstadt graduated pole)" /* TRANSLATE */},
    {212, u"Australian height system 1971 year" /* TRANSLATE */},
    {213, u"Mean level of Adriatic Sea in Trieste (Austria)" /* TRANSLATE */},
    {214, u"Mean level of North Sea in Ostend 'Zero-Normal'" /* TRANSLATE */},
    {215, u"Mean low-water level of North Sea in Ostend (Belgium)" /* TRANSLATE */},
    {216, u"Mean sea level in a English Channel(Great Britain)" /* TRANSLATE */},
    {217, u"Mean level of Irish Sea in Belfast (Northern Ireland)" /* TRANSLATE */},
    {218, u"Mean level of Atlantic Ocean in Malik-Xed (Ireland)" /* TRANSLATE */},
    {219, u"Low water level in Dublin (Ireland)" /* TRANSLATE */},
    {220, u"Mean level of Aegean Sea at port of Piraeus (Greece)" /* TRANSLATE */},
    {221, u"Mean sea level near Danish coast (Denmark)" /* TRANSLATE */},
    {222, u"Mean level of Faxafloi Bay in Reykjavik (Iceland)" /* TRANSLATE */},
    {223, u"Mean level of Mediterranean Sea in Alicante (Spain)" /* TRANSLATE */},
    {224, u"Mean level of Atlantic Ocean (Canary Islands)" /* TRANSLATE */},
    {225, u"Mean level of Ligurian Sea in Genoa (Italy)" /* TRANSLATE */},
    {226, u"Mean level of Northern Sea (Netherlands, Germany)" /* TRANSLATE */},
    {227, u"Mean sea level in Oslo - 'Norwegian normal null '(South Norway)" /* TRANSLATE */},
    {228, u"Mean sea level in harbour of Narvik (Norway)" /* TRANSLATE */},
    {229, u"Mean level of Atlantic Ocean in Cascais (Portugal)" /* TRANSLATE */},
    {230, u"Mean level of Baltic Sea in Helsinki (Finland)" /* TRANSLATE */},
    {231, u"Mean water level in Swedish shores (Sweden)" /* TRANSLATE */},
    {232, u"Mean level of the Mediterranean Sea in Topsail (Francium, Switzerland)" /* TRANSLATE */},
    {233, u"Mean level of the seas surrounding Turkey (Turkey)" /* TRANSLATE */},
    {234, u"Mean level of the seas and oceans around USA and Canada (USA, Canada)" /* TRANSLATE */},
    {235, u"Baltic's system 1977 year" /* TRANSLATE */},
    {236, u"Mean level of Okhotsk sea and Pacific Ocean" /* TRANSLATE */},
    {237, u"Mean sea level (MSL)" /* TRANSLATE */},
    {238, u"Geodetic height on spheroid WGS-84" /* TRANSLATE */},
    {239, u"Geodetic height at a given spheroid" /* TRANSLATE */},
    {250, u"Creating overview image..." /* TRANSLATE */}, // Rmftif250RU
};
const size_t kCatalogue2RUCount = sizeof(kCatalogue2RU) / sizeof(kCatalogue2RU[0]);

}  // namespace kst
