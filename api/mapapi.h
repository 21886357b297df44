/* The exported C interface of the "map" family. Each subsystem keeps its
   functions in headers of its own under mapapi/; this header gathers them. */
#ifndef MAPAPI_H
#define MAPAPI_H

#include "kstdefs.h"

/* Foundation: error codes and messages */
#include "mapapi/errors.h"
#include "mapapi/messages.h"

/* Foundation: files, paths and prefix lists */
#include "mapapi/files.h"
#include "mapapi/paths.h"

/* Foundation: library loading, folders and versions */
#include "mapapi/library.h"
#include "mapapi/folders.h"

/* Foundation: code pages, text and lists */
#include "mapapi/codepage.h"

/* Foundation: utility functions */
#include "mapapi/utility.h"

/* Foundation: XML and memory streams */
#include "mapapi/xml.h"

/* Foundation: ini profiles, logs, pools and folders */
#include "mapapi/parms.h"
#include "mapapi/filemapping.h"

/* Coordinate systems and geodesy */
#include "mapapi/geodesy.h"
#include "mapapi/register.h"
#include "mapapi/datum.h"
#include "mapapi/reftables.h"
#include "mapapi/epsg.h"
#include "mapapi/crslist.h"
#include "mapapi/geotiff.h"

/* Plane measurement and angles */
#include "mapapi/measure.h"
#include "mapapi/angles.h"

/* View and rendering: fonts */
#include "mapapi/fonts.h"

/* Sign drawing: records */
#include "mapapi/signrecords.h"

#endif /* MAPAPI_H */
