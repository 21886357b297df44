// A raster import library that has none of the entries the library looks
// up: loading it must give 60108 and leave the raster as it is.
extern "C" __attribute__((visibility("default"))) int FakePestrilEntry() { return 1; }
