// The two numbered message catalogues: each row is the message number, its
// English and its Russian text, and the name of its constant. Both texts of
// a row keep the same placeholders and line feeds.
#include "foundation/kst_catalogue.h"

namespace kst {

const CatalogueRow kCatalogue1[] = {
    {1, u"Error Message", u"Обработчик ошибок"}, // DataError
    {2, u"Error version of  - ", u"Ошибочная версия модуля  - "}, // ErrorVersion
    {3, u"Open fault, file - ", u"Ошибка открытия файла - "}, // OpenFileError
    {4, u"Create error, file - ", u"Ошибка создания файла - "}, // CreateFileError
    {5, u"Invalid data, file - ", u"Ошибочные данные в файле - "}, // DataFileError
    {6, u"Too many sheets in map - ", u"Слишком много листов в карте - "}, // BigFileError
    {7, u"Read fault, file - ", u"Ошибка чтения файла - "}, // ReadFileError
    {8, u"Write fault , file - ", u"Ошибка записи в файл - "}, // WriteFileError
    {9, u"Too many open files - ", u"Слишком много открытых файлов - "}, // ManyFileError
    {10, u"Old version of structure - ", u"Устаревшая версия структуры - "}, // OldVersionError
    {11, u"Memory error for file - ", u"Недостаточно памяти для файла - "}, // MemoryError
    {12, u"Disk is full - ", u"Нет места на диске - "}, // DiskSpaceError
    {13, u"Unknown error - ", u"Неизвестная ошибка - "}, // UnknownError
    {17, u"Warning! Classificator is changed - ", u"Внимание! Классификатор изменен - "}, // RscStyle
    {18, u"Library not found - ", u"Библиотека не найдена - "}, // LoadLibError
    {19, u"Library is bad - ", u"Библиотека некорректна - "}, // EntryLibError
    {20, u"Invalid input data - ", u"Ошибка входных данных - "}, // InputDataError
    {21, u"File not found - ", u"Файл не найден - "}, // FileNotFound
    {22, u"Path not found - ", u"Путь не найден - "}, // PathNotFound
    {23, u"Maps which are opened on Quillon, \ncannot be kept in other formats or maps by the user -\n\n",
     u"Карты, открытые на Quillon, \nне могут быть сохранены пользователем в других форматах или картах -\n\n"},
    {24, u"Error of data transmission on a server - ", u"Ошибка передачи данных на сервер - "}, // SendError
    {25, u"Error of data transmission from a server - ", u"Ошибка приема данных с сервера - "}, // RecvError
    {26, u"Data access denied - ", u"Доступ к данным запрещен - "}, // DataAccessError
    {27, u"The file is occupied too long - ", u"Файл слишком долго занят - "}, // FileLock
    {28, u"\nPermission denied", u"\nОтказано в доступе"}, // NoAccess
    {29, u"\nBad file descriptir", u"\nНеверный дескриптор файла"}, // BadFileDescr
    {30, u"\nOperation not permitted", u"\nОперация не разрешена"}, // OperationNotPermitted
    {31, u"\nRead-only file system", u"\nФайловая система только для чтения"}, // ReadOnlyFileSystem
    {32, u"\nNo such file or directory", u"\nНет такого файла или каталога"}, // NoFileOrDirectory
    {33, u"Create dialog failure - ", u"Ошибка создания диалога - "}, // CreateDialog
    {34, u"Error in the calculation - ", u"Ошибка в вычислениях - "}, // DoError
    {35, u"Contour contains errors. Number of errors: ",
     u"Контур содержит ошибки. Число ошибок: "}, // CrossError35
    {36, u"Processing error. Contour contain errors",
     u"Ошибка обработки. Контур содержит ошибки"}, // CrossError36
    {37, u"No error", u"Ошибок нет"},
    {38, u"Unknown error", u"Неизвестная ошибка"},
    {39, u"Error input parameters", u"Ошибка входных параметров"},
    {40, u"Error object type", u"Ошибка локализации объекта"},
    {41, u"Error object structure", u"Ошибка структуры объекта"},
    {42, u"Contour points count is less than minimal", u"Число точек контура объекта меньше допустимого"},
    {43, u"Contour mismatched points count is less than minimal",
     u"Число несовпадающих точек контура объекта меньше допустимого"},
    {44, u"Total points count of object is more than maximum",
     u"Общее число точек объекта больше допустимого"},
    {45, u"Square object contour is not circuitous", u"Контур площадного объекта незамкнут"},
    {46, u"Object contour is not circuitous. Error given type of processing",
     u"Контур объекта незамкнут. Ошибка заданного типа обработки"},
    {47, u"Error allocating memory", u"Ошибка при выделении памяти"},
    {48, u"Crossing point count is more than maximum (buffer is small)",
     u"Число пересечений больше допустимого (буфер мал)"},
    {49, u"Error adding subobject", u"Ошибка добавления подобъекта"},
    {50, u"Error adding points", u"Ошибка добавления точки"},
    {51, u"Error deleting points", u"Ошибка удаления точки"},
    {52, u"Self-crossing object contour was found", u"Обнаружено самопересечение контура объекта"},
    {53, u"Crossing of object contours was found", u"Обнаружено пересечение контуров объекта"},
    {54, u"No crossing. Object is inside template", u"Пересечений нет. Объект находится внутри шаблона"},
    {55, u"No crossing. Object is outside template", u"Пересечений нет. Объект находится вне шаблона"},
    {56, u"Object contour belong to template contour", u"Контур объекта принадлежит контуру шаблона"},
    {57, u"Error processing. No crossing", u"Ошибка обработки. Пересечений нет"},
    {58, u"Input parameters contain invalid current number of subobject (template)",
     u"Входные параметры содержат ошибочный номер подобъекта шаблона"},
    {59, u"Square method processing. Template contour points count is less than 4",
     u"Площадной метод обработки. Число неравных точек контура шаблона менее 4"},
    {60, u"Square method processing. Template contour is not circuitous",
     u"Площадной метод обработки. Контур шаблона незамкнут"},
    {61, u"Square method processing. Object or subobject contour is not circuitous",
     u"Площадной метод обработки. Контур объекта или подобъекта незамкнут"},
    {62, u"Search is inside area. Template contour mismatched points count is less than 4",
     u"Поиск внутри области. Число неравных точек контура шаблона менее 4"},
    {63, u"Search is inside area. Template contour is not circuitous",
     u"Поиск внутри области. Контур шаблона незамкнут"},
    {64, u"Search is outside area. Template contour mismatched points count is less than 4 ",
     u"Поиск вне области. Число неравных точек контура шаблона менее 4 "},
    {65, u"Search is outside area. Template contour is not circuitous",
     u"Поиск вне области. Контур шаблона незамкнут"},
    {66, u"Determining location. Template contour mismatched points count is less than 4",
     u"Определение положения. Число неравных точек контура шаблона менее 4"},
    {67, u"Determining location. Template contour is not circuitous",
     u"Определение положения. Контур шаблона незамкнут"},
    {68, u"Request template contour. Invalid current number of subobject",
     u"Запрос контура шаблона. Задан ошибочный номер подобъекта"},
    {69, u"Template is not specified. Invalid order call functions",
     u"Шаблон не установлен. Неправильный порядок вызова функций"},
    {70, u"Template is not specified. When template checking was detected error",
     u"Шаблон не установлен. При проверке шаблона обнаружена ошибка"},
    {71, u"Object is not specified. Invalid order call functions",
     u"Обрабатываемый объект не установлен. Неправильный порядок вызова функций"},
    {72, u"Object is not specified. When object checking was detected error",
     u"Обрабатываемый объект не установлен. При проверке объекта обнаружена ошибка"},
    {73, u"Error processing. Checking self-crossing is disabled",
     u"Ошибка обработки. Отключена проверка на самопересечение"},
    {74, u"Error processing. Template points number exceeded maximum",
     u"Ошибка обработки. Превышено максимальное число точек шаблона"},
    {75, u"Error processing. Object points number exceeded maximum",
     u"Ошибка обработки. Превышено максимальное число точек объекта"},
    {76, u"Error processing. Points number of formed object exceeded maximum",
     u"Ошибка обработки. Превышено максимальное число точек формируемого объекта"},
    {77, u"Number of errors exceeds the maximum", u"Число ошибок превышает максимальное"},
    {78, u"Overlay lines of contour was found", u"Обнаружены совпадающие отрезки контура объекта"},
    {79, u"Overlay lines of contours were found", u"Обнаружены совпадающие отрезки контуров объекта"},
    {80, u"Adjacent lines of contour was found", u"Обнаружены примыкающие отрезки контура объекта"},
    {81, u"Adjacent lines of contours were found", u"Обнаружены примыкающие отрезки контуров объекта"},
    {82, u"Points of contour are very near", u"Точки контура слишком близки"},
    {83, u"Points of contours are very near", u"Точки контуров слишком близки"},
    {84, u"Peak at the point of contour", u"Выброс в точке контура"},
    {85, u"Double points were found", u"Обнаружены двойные точки"},
    {86, u"Double points in tolerance were found", u"Обнаружены двойные точки в допуске"},
    {87, u"Areal object inside subobject", u"Площадной объект внутри подобъекта"},
    {88, u"Subobject of areal object inside subobject", u"Подобъект площадного объекта внутри подобъекта"},
    {89, u"Subobject outside areal object", u"Подобъект вне площадного объекта"},
    {133, u"Subobject: ", u"Подобъект: "}, // CrossError133
    {134, u"Socket error", u"Ошибка сокета"}, // SocketError134
    {135, u"Areal object inside subobject: ", u"Площадной объект внутри подобъекта: "}, // CrossError135
    {136, u"Subobject inside subobject: ", u"Подобъект внутри подобъекта: "}, // CrossError136
    {137, u"Subobject outside areal object. Subobject: ",
     u"Подобъект вне площадного объекта. Подобъект: "}, // CrossError137
    {138, u"Number of errors exceeds the maximum: ",
     u"Число ошибок превышает максимально допустимое: "}, // CrossError138
    {139, u"Crossing of lines. Numbers of points: ",
     u"Пересечение отрезков. Номера точек: "}, // CrossError139
    {140, u"", u""},
    {141, u"Crossing of object and subobject. Subobject: ",
     u"Пересечение объекта с подобъектом. Подобъект: "}, // CrossError141
    {142, u"Crossing of subobjects: ", u"Пересечение подобъектов: "}, // CrossError142
    {143, u"Overlay of lines. Numbers of points: ", u"Совпадение отрезков. Номера точек: "}, // CrossError143
    {144, u"", u""},
    {145, u"Overlapping or adjacency subobjects: ",
     u"Перекрытие или примыкание подобъектов: "}, // CrossError145
    {146, u"Adjacency of lines. Numbers of points: ",
     u"Примыкание отрезков. Номера точек: "}, // CrossError146
    {147, u"", u""},
    {148, u"Adjacency of subobject and object. Subobject: ",
     u"Примыкание подобъекта к объекту. Подобъект: "}, // CrossError148
    {149, u"Adjacency of subobjects: ", u"Примыкание подобъектов: "}, // CrossError149
    {150, u"Convergence of points: ", u"Сближение точек: "}, // CrossError150
    {151, u"", u""},
    {152, u"Convergence of subobjects: ", u"Сближение подобъектов: "}, // CrossError152
    {153, u"Peak at the point: ", u"Выброс в точке: "}, // CrossError153
    {154, u"", u""},
    {155, u"Double points in tolerance: ", u"Двойные точки в допуске: "}, // CrossError155
    {156, u"", u""},
    {157, u"Double points: ", u"Двойные точки: "}, // CrossError157
    {158, u"", u""},
    {159, u"Processing error. Contour contain errors. Error code: ",
     u"Ошибка обработки. Контур содержит ошибки. Код ошибки: "}, // CrossError159
    {160, u"File already exist, overwrite?\n\n", u"Файл уже существует, перезаписать?\n\n"}, // Mapdef1
    {161, u"Coping RSC file", u"Копирование файла RSC"}, // Mapdef2
    {162, u"Undo action ...", u"Отмена операции"}, // Mapdef3
    {163, u"Redo action ...", u"Восстановление операции"}, // Mapdef4
    {164, u"The map is placed on a server !\n The removed data processing cannot be executed !",
     u"Карта размещена на сервере !\n Обработка удаленных данных не может быть выполнена !"}, // Mapdef5
    {165, u"Updating of map CRS", u"Обновление системы координат карты"}, // Mapdef6
    {166, u"Projection parameters was updated", u"Параметры проекции обновлены"}, // Mapdef7
    {167, u"The map will be removed", u"Карта будет удалена"}, // Mapdef8
    {168, u"Copy map - ", u"Копирование карты - "}, // Mapdef9
    {169, u"APPEND SHEET : %i", u"ДОБАВЛЕНИЕ ЛИСТА КАРТЫ: %i"}, // Mapdef10
    {170, u"CREATING SHEET : ", u"СОЗДАНИЕ ЛИСТА : "}, // Mapdef11
    {171, u"DELETING SHEET : %i", u"УДАЛЕНИЕ ЛИСТА : %i"}, // Mapdef12
    {172, u"Relink map with classificator", u"Перепривязка карты к классификатору"}, // Mapexcod
    {173, u"Data structure error \n\n Do you want to continue data processing ?",
     u"Ошибка входных данных \n\n Продолжить обработку ?"}, // Mapframe1
    {174, u"Data structure error \n\n Do you want to continue data processing ?",
     u"Код рамки не найден в классификаторе \n\n Продолжить обработку ?"}, // Mapframe2
    {175, u"Topographic map scale error \n\n Do you want to continue data processing ?",
     u"Ошибка в масштабе для топографических карт \n\n Продолжить обработку ?"}, // Mapframe3
    {176, u"Creating sheet frame failure \n\n Do you want to continue data processing ?",
     u"Ошибка создания рамки листа \n\n Продолжить обработку ?"}, // Mapframe4
    {177, u"Map sheet coordinates not to agree with sheet nomenclature\n\n Do you want to continue data processing ?",
     u"Географические координаты рамки не соответствуют номенклатуре листа\n\n Продолжить обработку ?"}, // Mapframe5
    {178, u"Creating sheet frame", u"Формирование рамки листа"}, // Mapframe6
    {179, u"Line object has points count less 2", u"Линейный объект содержит менее 2 точек"}, // MapInfo1
    {180, u"Square object has points count less 4", u"Площадной объект содержит менее 4 точек"}, // MapInfo2
    {181, u"Object : ", u"Объект : "}, // MapInfo3
    {182, u" subobject : ", u" подобъект : "}, // MapInfo4
    {183, u"POLYGON", u"ПЛОЩАДНОЙ"}, // MapInfo5
    {184, u"MARK", u"ТОЧЕЧНЫЙ"}, // MapInfo6
    {185, u"VECTOR", u"ВЕКТОРНЫЙ"}, // MapInfo7
    {186, u"TITLE", u"ПОДПИСЬ"}, // MapInfo8
    {187, u"MIXED MARK", u"ШАБЛОН"}, // MapInfo9
    {188, u"LINE", u"ЛИНЕЙНЫЙ"}, // MapInfo10
    {189, u"Invalid input data, IP address - ", u"Ошибка входных данных, IP-адрес - "}, // MapLink1
    {190, u"Opening of connection with the Quillon", u"Открытие соединения с Quillon"}, // MapLink2
    {191, u"Host not found - ", u"Хост не найден - "}, // MapLink3
    {192, u"Server not found, host - ", u"Сервер не найден, хост - "}, // MapLink4
    {193, u" Connect socket fault. Probably the Server is not active\n or has other parameters of connection (the address and port) !\n\n",
     u" Ошибка соединения сокета. Возможно, сервер не запущен\n или имеет другие параметры соединения (адрес и порт) !\n\n"}, // MapLink5
    {194, u" Host - ", u" Хост - "}, // MapLink6
    {195, u", port - ", u", порт - "}, // MapLink7
    {196, u"\n\n Try again?", u"\n\n Повторить попытку?"}, // MapLink8
    {197, u"Network is unreachable - ", u"Сеть недоступна - "}, // MapLink9
    {198, u"Connect socket fault, error code - ", u"Ошибка соединения сокета, код ошибки - "}, // MapLink10
    {199, u"Quillon not reply. Repeat ?", u"Quillon не отвечает. Повторить ?"}, // MapLink11
    {200, u"Read from Quillon", u"Чтение с Quillon"}, // MapLink12
    {201, u"User registration for Quillon - ", u"Регистрация пользователя на Quillon - "}, // MapLink13
    {202, u"For registration of the new user it is necessary for you to close all data on the Server !",
     u"Для регистрации нового пользователя необходимо закрыть все данные на сервере !"}, // MapLink14
    {203, u" The user is already registered on the Server - ",
     u" Пользователь уже зарегистрирован на сервере - "}, // MapLink15
    {204, u"\n Repeated registration is forbidden !", u"\n Повторная регистрация запрещена !"}, // MapLink16
    {205, u"Registration of the user is forbidden - ", u"Регистрация пользователя запрещена - "}, // MapLink17
    {206, u"The version of the Quillon has become outdated. Updating is necessary !",
     u"Версия Quillon устарела. Необходимо обновление !"}, // MapLink18
    {207, u"Quillon can't access to Active Directory !",
     u"Quillon не имеет доступа к Active Directory !"}, // MapLink19
    {208, u"Service process handles data at the server    ",
     u"Служебный процесс обрабатывает данные на сервере    "}, // MapLink20
    {209, u" The operation will be repeated automatically \n until the completion of the procedure or cancel",
     u" Операция будет повторяться автоматически \n до завершения процедуры или отмены"}, // MapLink21
    {210, u" Processed %d %%, remaining %d seconds\n\n Repeat the operation ?",
     u" Обработано %d %%, осталось %d секунд\n\n Повторить операцию ?"}, // MapLink22
    {211, u"Quillon", u"Quillon"}, // MapLink23
    {212, u"Open matrix - ", u"Открытие матрицы - "}, // Mapmtlap1
    {213, u"Map and matrix have different coordinate systems. Continue ?",
     u"Карта и матрица имеют разные координатные системы. Продолжить ?"}, // Mapmtlap2
    {214, u"Matrix is out of region. Continue ?", u"Матрица - вне района. Продолжить ?"}, // Mapmtlap3
    {215, u"Union of objects", u"Объединение объектов"}, // Mappoint1
    {216, u"Loading of Database ", u"Загрузка базы данных "}, // MapLink24
    {220, u"version ", u"версия "}, // Mapapi220
    {221, u"Old version of the Quillon don't support the command - ",
     u"Устаревшая версия Quillon не поддерживает команду - "}, // Maperror221
    {222, u"Path finding...", u"Поиск маршрута..."}, // graphex222
    {223, u"Building graph of remoteness...", u"Построение графа удаленности..."}, // graphex223
    {224, u"Tour finding...", u"Поиск тура..."}, // graphex224
    {225, u"Determining size of arrays...", u"Определение размеров массивов..."}, // graphex225
    {226, u"Load graph objects...", u"Загрузка объектов карты графа..."}, // graphex226
    {227, u"Replace turn bans key to index...",
     u"Замена в запрете поворота ключа на индекс..."}, // graphex227
    {228, u"Replace edges key to index...", u"Замена в дугах ключей узлов на индекс..."}, // graphex228
    {229, u"Replacement key of edges, coming from nodes, to the index...",
     u"Замена ключей выходящих из узлов дуг на индексы..."}, // graphex229
    {230, u"Error starting program - ", u"Ошибка запуска программы - "}, // Maperror230
    {231, u"To print the data is not allowed - ", u"Печать данных запрещена - "}, // Maperror231
    {232, u"This type of information is not supported  - ",
     u"Этот тип информации не поддерживается  - "}, // ParseData232
};
const size_t kCatalogue1Count = sizeof(kCatalogue1) / sizeof(kCatalogue1[0]);

const CatalogueRow kCatalogue2[] = {
    {1, u"Open USB port", u"Открытие USB порта"}, // Mapport1
    {2, u"Unable to open the port - ", u"Ошибка открытия порта - "}, // Mapport2
    {3, u"Unable to configure the serial port - ", u"Ошибка конфигурирования порта - "}, // Mapport3
    {4, u"Unable to set the time-out parameters - ", u"Ошибка установки параметров таймаута - "}, // Mapport4
    {5, u"Opening raster list", u"Открытие списка растров"}, // Mapproj5
    {6, u"Opening - %s, (%u from %u)", u"Открывается - %s, (%u из %u)"}, // Mapproj6
    {7, u"Opening matrix list", u"Открытие списка матриц"}, // Mapproj7
    {8, u"Opening map list", u"Открытие списка карт"}, // Mapproj8
    {9, u"Opening WMS list", u"Открытие списка WMS"}, // Mapproj9
    {10, u"Undefined", u"Не установлено"},
    {11, u"Pulkovo 42", u"Топографическая СК-42"},
    {12, u"User defined", u"Пользовательская"},
    {13, u"Space navigation", u"Космонавигационная"},
    {14, u"Pulkovo 42 city plan", u"Городской план СК-42"},
    {15, u"Large scale plan (Nonearth)", u"Крупномасштабный план (местная система)"},
    {16, u"Aeronautic map", u"Аэронавигационная карта"},
    {17, u"Mercator projection", u"Проекция Меркатора"},
    {18, u"Aviation", u"Авиационная"},
    {19, u"Scheme", u"Схема"},
    {20, u"UTM NAD 27", u"UTM NAD 27"},
    {21, u"UTM WGS84", u"UTM WGS84"},
    {22, u"Transverse Mercator", u"Поперечная Меркатора"},
    {23, u"Pulkovo 63", u"Топографическая СК-63"},
    {24, u"Pulkovo 95", u"Топографическая СК-95"},
    {25, u"Transverse Mercator", u"Поперечная Меркатора"},
    {26, u"Latitude/Longitude", u"Широта/Долгота"},
    {27, u"World Map (Miller Cylindrical)", u"Карта мира (цилиндрическая Миллера)"},
    {28, u"Pulkovo 42 local system", u"Местная система на основе СК-42"},
    {29, u"World Mercator (EPSG:3395, EPSG:3857)", u"Мировая Меркатора (EPSG:3395, EPSG:3857)"},
    {30, u"Mercator (2SP)", u"Меркатора (2SP)"},
    {31, u"Pulkovo 2011", u"Топографическая ГСК-2011"},
    {32, u"VN-2000 (EPSG:3405, EPSG:3406)", u"VN-2000 (EPSG:3405, EPSG:3406)"},
    {33, u"VN-2000/TM-3 (EPSG:6956 - EPSG:6959)", u"VN-2000/TM-3 (EPSG:6956 - EPSG:6959)"},
    {51, u"Undefined", u"Не установлена"},
    {52, u"Gauss-Kruger", u"Гаусса-Крюгера равноугольная"},
    {53, u"Conformal conic", u"Коническая равноугольная"},
    {54, u"Cylindrical special for space navigation", u"Цилиндрическая специальная для космонавигации"},
    {55, u"Lambert azimuthal equal area", u"Азимутальная равновеликая Ламберта"},
    {56, u"Stereographic", u"Стереографическая"},
    {57, u"Postel Azimuthal equidistant", u"Азимутальная равнопромежуточная Постеля"},
    {58, u"Lambert azimuthal equal area", u"Азимутальная равновеликая Ламберта"},
    {59, u"Mercator projection", u"Проекция Меркатора"},
    {60, u"Urmaev Sinusoidal Pseudocilindrical", u"Псевдоцилиндрическая синусоидальная Урмаева"},
    {61, u"Polyconic projection CNIIGAIK", u"Поликоническая проекция ЦНИИГАиК"},
    {62, u"Policonic modified", u"Видоизмененная поликоническая"},
    {63, u"Pseudoconic arbitrary projection", u"Псевдоконическая произвольная проекция"},
    {64, u"Polar Stereographic", u"Полярная стереографическая"},
    {65, u"Chebyshev conformal projection", u"Равноугольная проекция Чебышева"},
    {66, u"Gnomonic", u"Гномоническая"},
    {67, u"Cylindrical special (scheme)", u"Цилиндрическая специальная (схема)"},
    {68, u"Transverse Mercator", u"Поперечная Меркатора"},
    {69, u"Kavrajsky pseudocylindrical sinusoidal equal-area",
     u"Псевдоцилиндрическая синусоидальная равновеликая Каврайского"},
    {70, u"Mollweide pseudocylindrical elliptical equal-area ",
     u"Псевдоцилиндрическая эллиптическая равновеликая Мольвейде "},
    {71, u"Conical equidistant (straight)", u"Коническая равнопромежуточная (прямая)"},
    {72, u"Authalic conical (straight)", u"Коническая равновеликая (прямая)"},
    {73, u"Lambert conic conformal", u"Коническая равноугольная Ламберта"},
    {74, u"Azimuthal orthomorphic polar (stereographic)",
     u"Азимутальная равноугольная полярная (стереографическая)"},
    {75, u"Lambert azimuthal equal area", u"Азимутальная равновеликая Ламберта"},
    {76, u"Urmaev Sinusoidal Pseudocilindrical", u"Псевдоцилиндрическая синусоидальная Урмаева"},
    {77, u"Aitoff azimuthal equal area", u"Равновеликая азимутальная Аитова"},
    {78, u"Cylindrical equidistant", u"Цилиндрическая равнопромежуточная"},
    {79, u"Lambert Cylindrical equal area", u"Цилиндрическая равновеликая Ламберта"},
    {80, u"Policonic modified (international)", u"Видоизмененная поликоническая (международная)"},
    {81, u"Lambert azimuthal equal area", u"Азимутальная равновеликая Ламберта"},
    {82, u"Transverse cylindrical", u"Поперечно-цилиндрическая"},
    {83, u"Gauss-Kruger 63 year", u"Гаусса-Крюгера 1963 года"},
    {84, u"Latitude/Longitude", u"Широта/Долгота"},
    {85, u"Miller Cylindrical on sphere EPSG:54003", u"Цилиндрическая Миллера на шаре EPSG:54003"},
    {86, u"World Mercator (EPSG:3395,EPSG:3857)", u"Мировая Меркатора (EPSG:3395,EPSG:3857)"},
    {87, u"Mercator (2SP) projection", u"Проекция Меркатора (2SP)"},
    {88, u"Modified azimuthal equidistant", u"Видоизмененная азимутальная равнопромежуточная"},
    {89, u"Guam Projection (azimuthal equidistant)", u"Проекция Гуам (азимутальная равнопромежуточная)"},
    {90, u"Double Stereographic", u"Двойная стереографическая"},
    {91, u"Pseudoconic equal area Bonne", u"Псевдоконическая равновеликая Бонна"},
    {101, u"Open matrix", u"Открытие матрицы"}, // Maprmfap101
    {102, u" Map and matrix have different projection parameters.\n Matrix file is Read only.\n ",
     u" Карта и матрица имеют разные параметры проекции.\n Файл матрицы открыт только для чтения.\n "}, // Maprmfap102
    {103, u"\n\n Open matrix without transformation of the projection ?",
     u"\n\n Открыть матрицу без преобразования проекции ?"}, // Maprmfap103
    {104, u"Map and matrix have different coordinate systems.\n ",
     u"Карта и матрица имеют разные системы координат.\n "}, // Maprmfap104
    {105, u" \n\n Do you want to transform the matrix ?", u" \n\n Преобразовать матрицу ?"}, // Maprmfap105
    {106, u"Open matrix with transformation", u"Открытие матрицы с преобразованием"}, // Maprmfap106
    {107, u"Transformation of matrix to coordinate system of map is not executed -\n\n",
     u"Преобразование матрицы в систему координат карты не выполнено -\n\n"}, // Maprmfap107
    {108, u"Open raster", u"Открытие растра"}, // Maprmfap108
    {109, u"Map and raster have different coordinate systems.\n ",
     u"Карта и растр имеют разные системы координат.\n "}, // Maprmfap109
    {110, u" \n\n Do you want to transform the raster ?", u" \n\n Преобразовать растр ?"}, // Maprmfap110
    {111, u"Transformation of raster to coordinate system of a map is not executed - \n\n",
     u"Преобразование растра в систему координат карты не выполнено - \n\n"}, // Maprmfap111
    {112, u" Type of added matrix does not correspond to types of opened matrixes.\n Incorrect display and obtaining of altitudes is possible.\n Continue ?",
     u" Тип добавляемой матрицы не соответствует типам открытых матриц.\n Возможны неверное отображение и определение высот.\n Продолжить ?"}, // Maprmfap112
    {113, u"Standard", u"Стандартная"}, // MapRsc113
    {114, u"SHEET FRAME", u"РАМКА ЛИСТА"}, // MapRsc114
    {115, u"SERVICE LINE", u"СЛУЖЕБНЫЙ ЛИНЕЙНЫЙ"}, // MapRsc115
    {116, u"SERVICE POLYGON", u"СЛУЖЕБНЫЙ ПЛОЩАДНОЙ"}, // MapRsc116
    {117, u"SERVICE MARK", u"СЛУЖЕБНЫЙ ТОЧЕЧНЫЙ"}, // MapRsc117
    {118, u"SERVICE TITLE", u"СЛУЖЕБНАЯ ПОДПИСЬ"}, // MapRsc118
    {119, u"SERVICE VECTOR", u"СЛУЖЕБНЫЙ ВЕКТОРНЫЙ"}, // MapRsc119
    {120, u"SERVICE MIXED MARK", u"СЛУЖЕБНЫЙ ШАБЛОН"}, // MapRsc120
    {121, u"SERVICE OBJECT", u"СЛУЖЕБНЫЙ ОБЪЕКТ"}, // MapRsc121
    {122, u"SYSTEM", u"СИСТЕМНЫЙ"}, // MapRsc122
    {123, u"LINE", u"ЛИНЕЙНЫЙ"}, // MapRsc123
    {124, u"POLYGON", u"ПЛОЩАДНОЙ"}, // MapRsc124
    {125, u"POINT", u"ТОЧЕЧНЫЙ"}, // MapRsc125
    {126, u"TITLE", u"ПОДПИСЬ"}, // MapRsc126
    {127, u"VECTOR", u"ВЕКТОРНЫЙ"}, // MapRsc127
    {128, u"MIXED", u"ШАБЛОН"}, // MapRsc128
    {129, u"Tree of templates", u"Дерево шаблонов"}, // MapRsc3d129
    {130, u"Tree of textures", u"Дерево текстур"}, // MapRsc3d130
    {131, u"SYSTEM", u"СИСТЕМНАЯ"},
    {132, u"CODE OF OBJECT", u"КОД ОБЪЕКТА"},
    {133, u"GROPE LEADER", u"ГЛАВНЫЙ В ГРУППЕ"},
    {134, u"GROPE SLAVE", u"ПОДЧИНЕННЫЙ В ГРУППЕ"},
    {135, u"GROPE PARTNER", u"РАВНОПРАВНЫЙ В ГРУППЕ"},
    {136, u"REFERENCE TO TITLE (LABEL)", u"ССЫЛКА НА ПОДПИСЬ"},
    {137, u"TITLE REFERENCE TO OBJECT", u"ССЫЛКА ПОДПИСИ НА ОБЪЕКТ"},
    {138, u"LAYER SHORT NAME FOR OBJECT", u"КРАТКОЕ ИМЯ СЛОЯ ОБЪЕКТА"},
    {139, u"SHORT NAME OF OBJECT", u"КРАТКОЕ ИМЯ ОБЪЕКТА"},
    {140, u"OBJECT IDENT", u"ИДЕНТИФИКАТОР ОБЪЕКТА"},
    {141, u"DATE OF OBJECT CREATION", u"ДАТА СОЗДАНИЯ ОБЪЕКТА"},
    {142, u"TIME OF OBJECT CREATION", u"ВРЕМЯ СОЗДАНИЯ ОБЪЕКТА"},
    {143, u"AUTHOR NAME", u"ИМЯ АВТОРА"},
    {144, u"DATE OF OBJECT CORRECTION", u"ДАТА ИЗМЕНЕНИЯ ОБЪЕКТА"},
    {145, u"TIME OF OBJECT CORRECTION", u"ВРЕМЯ ИЗМЕНЕНИЯ ОБЪЕКТА"},
    {146, u"AUTHOR OF OBJECT CORRECTION", u"АВТОР ИЗМЕНЕНИЯ ОБЪЕКТА"},
    {147, u"NAME OF RSC FILE", u"ИМЯ ФАЙЛА RSC"},
    {148, u"OBJECT VIEW SCALE(%)", u"МАСШТАБ ОТОБРАЖЕНИЯ ОБЪЕКТА(%)"},
    {149, u"OBJECT COLOR RGB", u"ЦВЕТ ОБЪЕКТА RGB"},
    {150, u"FONT HEIGHT", u"ВЫСОТА ШРИФТА"},
    {151, u"FONT NAME", u"ИМЯ ШРИФТА"},
    {152, u"THICKNESS OF LINE IN MM", u"ТОЛЩИНА ЛИНИИ В ММ"},
    {153, u"THICKNESS OF LINE END IN MM", u"ТОЛЩИНА КОНЦА ЛИНИИ В ММ"},
    {154, u"WEIGHT OF OBJECT COLOR (%)", u"ВЕС ЦВЕТА ОБЪЕКТА (%)"},
    {155, u"ABSOLUTE HEIGHT", u"АБСОЛЮТНАЯ ВЫСОТА"},
    {156, u"OBJECT NAME", u"НАЗВАНИЕ ОБЪЕКТА"},
    {157, u"REFERENCE TO ANY DOCUMENT", u"ССЫЛКА НА ДОКУМЕНТ"},
    {158, u"REFERENCE TO ANY MAP", u"ССЫЛКА НА КАРТУ"},
    {159, u"OBJECT IS DELETED", u"ОБЪЕКТ УДАЛЕН"},
    {160, u"Searching in area", u"Поиск в области"}, // Mapselc160
    {161, u"Searching by object type", u"Поиск по виду объекта"}, // Mapselc161
    {162, u"Searching of objects", u"Поиск объектов"}, // Mapselc162
    {163, u"Inverted marking", u"Инвертирование выделения"}, // Mapselc163
    {164, u"Open TIN-model", u"Открытие TIN-модели"}, // Maptinap164
    {165, u"TIN-model is out of region. Continue ?", u"TIN-модель вне района. Продолжить ?"}, // Maptinap165
    {166, u"Structure control", u"Контроль структуры"}, // Mapupdt166
    {167, u" Previous opening map fault - \n\n",
     u" Предыдущее открытие карты завершилось аварийно - \n\n"}, // Mapupdt167
    {168, u"\n\n Do you want to control data structure ?",
     u"\n\n Выполнить контроль структуры данных ?"}, // Mapupdt168
    {169, u"Prepare sheet: ", u"Обработка листа: "}, // Mapupdt169
    {170, u"Object write error ! \n\nNo available space or data error !\n\n Continue ?",
     u"Ошибка записи объекта ! \n\nНет свободного места или ошибка данных !\n\n Продолжить ?"}, // Mapupdt170
    {171, u"Prepare data", u"Обработка данных"}, // Mapupdt171
    {172, u"The map is placed on a server !\n The removed data processing cannot be executed !",
     u"Карта размещена на сервере !\n Обработка удаленных данных не может быть выполнена !"}, // Mapupdt172
    {173, u"Errors are found and corrected: ", u"Найдено и исправлено ошибок: "}, // Mapupdt173
    {174, u"Visibility area building", u"Построение зоны видимости"}, // Mapviewz174
    {175, u"The viewing angle is equal to null. Calculation failure.",
     u"Угол обзора равен нулю. Расчет невозможен."}, // Mapviewz175
    {176, u"Distance is null. Calculation failure.",
     u"Расстояние равно нулю. Расчет невозможен."}, // Mapviewz176
    {177, u"Raster have not 16 colors. Calculation failure.",
     u"Растр не 16-цветный. Расчет невозможен."}, // Mapviewz177
    {178, u"Do you want to break calculation ?", u"Прервать расчет ?"}, // Mapviewz178
    {179, u"Visibility of points by surface", u"Видимость точек по поверхности"}, // Mapviewz179
    {180, u"First point is out of matrix.", u"Первая точка вне матрицы."}, // Mapviewz180
    {181, u"Second point is out of matrix.", u"Вторая точка вне матрицы."}, // Mapviewz181
    {182, u"Points are out of matrix.", u"Точки вне матрицы."}, // Mapviewz182
    {183, u"Section is out of raster. Calculation failure.",
     u"Разрез вне растра. Расчет невозможен."}, // Mapviewz183
    {184, u" Probably the map is already opened - \n\n",
     u" Возможно, карта уже открыта - \n\n"}, // Mapwrite184
    {185, u"\n\n Do you want to continue creation of a map ?",
     u"\n\n Продолжить создание карты ?"}, // Mapwrite185
    {186, u"Create new map", u"Создание новой карты"}, // Mapwrite186
    {187, u"Create a small copy of the matrix", u"Создание уменьшенной копии матрицы"}, // Mtrbase187
    {188, u"Update of the matrix", u"Обновление матрицы"}, // Mtrbase188
    {189, u"Update of the raster", u"Обновление растра"}, // Rstbase189
    {190, u"Create a small copy of the raster", u"Создание уменьшенной копии растра"}, // Rstbase190
    {191, u"Open map", u"Открытие карты"}, // Sitacces191
    {192, u" Coordinate system of new map and coordinate system another data are different. \n Do you want to transform map ? \n\n ",
     u" Система координат новой карты и система координат других данных различаются. \n Преобразовать карту ? \n\n "}, // Sitacces192
    {193, u"Transformation of the map", u"Преобразование карты"}, // Site193
    {194, u"Prepare failure. Map is already open - \n\n",
     u"Ошибка подготовки. Карта уже открыта - \n\n"}, // Site194
    {195, u"No mandatory semantics", u"Нет обязательной семантики"}, // Gmlclass195
    {196, u"Could not find a mandatory attribute of the object \"gml:id\"",
     u"Не найден обязательный атрибут объекта \"gml:id\""}, // Gmlclass196
    {197, u"Number of points metrics", u"Число точек метрики"}, // Gmlclass197
    {198, u"does not match the type of object", u"не соответствует типу объекта"}, // Gmlclass198
    {199, u"Open COM port", u"Открытие COM порта"}, // PortCOM199
    {200, u"***** Writing in the protocol terminated due to exceeding the error limit",
     u"***** Запись в протокол прекращена из-за превышения предела ошибок"}, // Gmlclass200
    {201, u"POLYGON COLOR RGB", u"ЦВЕТ ПОЛИГОНА RGB"}, // MapRsced201
    {202, u"OBJECT ID GUID", u"ИДЕНТИФИКАТОР GUID ОБЪЕКТА"}, // MapRsced202
    {203, u"Default templet", u"Шаблон по умолчанию"}, // MapRsced203
    {210, u"Undefined", u"Не установлена"},
    {211, u"Baltic height system (based on Kronstadt graduated pole)",
     u"Балтийская система высот (от нуля Кронштадтского футштока)"},
    {212, u"Australian height system 1971 year", u"Австралийская система высот 1971 года"},
    {213, u"Mean level of Adriatic Sea in Trieste (Austria)",
     u"Средний уровень Адриатического моря в Триесте (Австрия)"},
    {214, u"Mean level of North Sea in Ostend 'Zero-Normal'",
     u"Средний уровень Северного моря в Остенде 'Нуль-Нормаль'"},
    {215, u"Mean low-water level of North Sea in Ostend (Belgium)",
     u"Средний уровень малой воды Северного моря в Остенде (Бельгия)"},
    {216, u"Mean sea level in a English Channel(Great Britain)",
     u"Средний уровень моря в проливе Ла-Манш (Великобритания)"},
    {217, u"Mean level of Irish Sea in Belfast (Northern Ireland)",
     u"Средний уровень Ирландского моря в Белфасте (Северная Ирландия)"},
    {218, u"Mean level of Atlantic Ocean in Malik-Xed (Ireland)",
     u"Средний уровень Атлантического океана в Малин-Хеде (Ирландия)"},
    {219, u"Low water level in Dublin (Ireland)", u"Уровень малой воды в Дублине (Ирландия)"},
    {220, u"Mean level of Aegean Sea at port of Piraeus (Greece)",
     u"Средний уровень Эгейского моря в порту Пирей (Греция)"},
    {221, u"Mean sea level near Danish coast (Denmark)", u"Средний уровень моря у побережья Дании (Дания)"},
    {222, u"Mean level of Faxafloi Bay in Reykjavik (Iceland)",
     u"Средний уровень залива Факсафлоуи в Рейкьявике (Исландия)"},
    {223, u"Mean level of Mediterranean Sea in Alicante (Spain)",
     u"Средний уровень Средиземного моря в Аликанте (Испания)"},
    {224, u"Mean level of Atlantic Ocean (Canary Islands)",
     u"Средний уровень Атлантического океана (Канарские острова)"},
    {225, u"Mean level of Ligurian Sea in Genoa (Italy)",
     u"Средний уровень Лигурийского моря в Генуе (Италия)"},
    {226, u"Mean level of Northern Sea (Netherlands, Germany)",
     u"Средний уровень Северного моря (Нидерланды, Германия)"},
    {227, u"Mean sea level in Oslo - 'Norwegian normal null '(South Norway)",
     u"Средний уровень моря в Осло - 'Норвежский нормальный нуль '(Южная Норвегия)"},
    {228, u"Mean sea level in harbour of Narvik (Norway)",
     u"Средний уровень моря в гавани Нарвика (Норвегия)"},
    {229, u"Mean level of Atlantic Ocean in Cascais (Portugal)",
     u"Средний уровень Атлантического океана в Кашкайше (Португалия)"},
    {230, u"Mean level of Baltic Sea in Helsinki (Finland)",
     u"Средний уровень Балтийского моря в Хельсинки (Финляндия)"},
    {231, u"Mean water level in Swedish shores (Sweden)", u"Средний уровень воды у берегов Швеции (Швеция)"},
    {232, u"Mean level of the Mediterranean Sea in Topsail (Francium, Switzerland)",
     u"Средний уровень Средиземного моря в Топсейле (Франция, Швейцария)"},
    {233, u"Mean level of the seas surrounding Turkey (Turkey)",
     u"Средний уровень морей, омывающих Турцию (Турция)"},
    {234, u"Mean level of the seas and oceans around USA and Canada (USA, Canada)",
     u"Средний уровень морей и океанов у берегов США и Канады (США, Канада)"},
    {235, u"Baltic's system 1977 year", u"Балтийская система 1977 года"},
    {236, u"Mean level of Okhotsk sea and Pacific Ocean", u"Средний уровень Охотского моря и Тихого океана"},
    {237, u"Mean sea level (MSL)", u"Средний уровень моря (MSL)"},
    {238, u"Geodetic height on spheroid WGS-84", u"Геодезическая высота на эллипсоиде WGS-84"},
    {239, u"Geodetic height at a given spheroid", u"Геодезическая высота на заданном эллипсоиде"},
    {250, u"Creating overview image...", u"Создание обзорного изображения..."}, // Rmftif250
};
const size_t kCatalogue2Count = sizeof(kCatalogue2) / sizeof(kCatalogue2[0]);

}  // namespace kst
