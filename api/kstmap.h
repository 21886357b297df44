/* The exported C interface of the "map" family. Each subsystem keeps its
   functions in headers of its own under kstmap/; this header gathers them,
   and the headers of the other families, so that including it declares the
   whole interface (the symbol test checks that it reaches every header). */
#ifndef KSTMAP_H
#define KSTMAP_H

#include "kstdefs.h"

/* Foundation: error codes and messages */
#include "kstmap/errors.h"
#include "kstmap/messages.h"

/* Foundation: files, paths and prefix lists */
#include "kstmap/files.h"
#include "kstmap/paths.h"

/* Foundation: library loading, folders and versions */
#include "kstmap/library.h"
#include "kstmap/folders.h"
#include "kstmap/version.h"

/* Foundation: code pages, text and lists */
#include "kstmap/codepage.h"

/* Foundation: angles, dates, times and numbers as texts */
#include "kstmap/degrees.h"
#include "kstmap/datetime.h"
#include "kstmap/numbers.h"

/* Foundation: block compression, exchanged memory, document settings and
   window positions */
#include "kstmap/compression.h"
#include "kstmap/cachepath.h"
#include "kstmap/mapserver.h"
#include "kstmap/mapcache.h"
#include "kstmap/wms.h"
#include "kstmap/memory.h"
#include "kstmap/docsettings.h"
#include "kstmap/screen.h"

/* Foundation: XML and memory streams */
#include "kstmap/xml.h"

/* Foundation: ini profiles, logs, pools and folders */
#include "kstmap/parms.h"
#include "kstmap/filemapping.h"

/* Coordinate systems and geodesy */
#include "kstmap/geodesy.h"
#include "kstmap/register.h"
#include "kstmap/datum.h"
#include "kstmap/reftables.h"
#include "kstmap/epsg.h"
#include "kstmap/crslist.h"
#include "kstmap/geotiff.h"
#include "kstmap/pointtext.h"

/* Plane measurement and angles */
#include "kstmap/measure.h"
#include "kstmap/angles.h"

/* Map objects: semantic values */
#include "kstmap/semantics.h"

/* View and rendering: fonts, standard scales and screen settings */
#include "kstmap/fonts.h"
#include "kstmap/viewscale.h"
#include "kstmap/screen.h"

/* Sign drawing: records */
#include "kstmap/signrecords.h"
#include "kstmap/polydata.h"
#include "kstmap/imglibrary.h"
#include "kstmap/imgsigns.h"

/* View and rendering: the host's print record */
#include "kstmap/printparm.h"
#include "kstmap/script.h"

/* Vector maps: the transaction log */
#include "kstmap/translog.h"
#include "kstmap/mapstorage.h"

/* Classifiers */
#include "kstmap/rsc.h"
#include "kstmap/rsclayers.h"
#include "kstmap/rscobjects.h"
#include "kstmap/rscsemantics.h"
#include "kstmap/rscsigns.h"
#include "kstmap/rscpalette.h"
#include "kstmap/rscformula.h"
#include "kstmap/drawlist.h"
#include "kstmap/rsctree.h"
#include "kstmap/rscseries.h"
#include "kstmap/rsc3d.h"

/* Exchange formats: feature-type schemas */
#include "kstmap/gml.h"
/* Exchange formats: dBASE tables */
#include "kstmap/dbf.h"
/* Exchange formats: GeoJSON and GML imports */
#include "kstmap/geojsonimport.h"
#include "kstmap/gmlimport.h"

/* Selection and search: measure conditions of search contexts */
#include "kstmap/selectmeasure.h"
/* Search contexts: creation, copies, conditions and select records */
#include "kstmap/selectcontext.h"
#include "kstmap/seeksample.h"
#include "kstmap/objectset.h"

/* Documents: list, names, kinds of data, opening and state */
#include "kstmap/document.h"
#include "kstmap/sites.h"
#include "kstmap/sitesettings.h"
#include "kstmap/siteinfo.h"
#include "kstmap/sitechanges.h"
#include "kstmap/maptransform.h"
#include "kstmap/mapstate.h"
#include "kstmap/mapcreate.h"
#include "kstmap/sitecreate.h"
#include "kstmap/siteservice.h"
#include "kstmap/legendmap.h"
#include "kstmap/projects.h"
#include "kstmap/insets.h"
#include "kstmap/siteproperties.h"
#include "kstmap/siteobjects.h"
#include "kstmap/docservices.h"
#include "kstmap/sitefiles.h"
#include "kstmap/doccoords.h"
/* Objects: points, measures and geometry */
#include "kstmap/objmetric.h"
#include "kstmap/generalize.h"
#include "kstmap/objcross.h"
#include "kstmap/mapinfo.h"
#include "kstmap/adjacent.h"
#include "kstmap/mapappend.h"
#include "kstmap/objects.h"
#include "kstmap/objheader.h"
#include "kstmap/objsemantics.h"
#include "kstmap/objtexts.h"
#include "kstmap/mapcopy.h"

/* Vector maps: sorting and recoding whole maps */
#include "kstmap/mapsort.h"

/* Rasters and matrices: the block container file */
#include "kstmap/rmf.h"
#include "kstmap/rmfblocks.h"
#include "kstmap/rmflist.h"
#include "kstmap/rst.h"
#include "kstmap/mtl.h"
#include "kstmap/mtd.h"
#include "kstmap/tin.h"
#include "kstmap/rmfchain.h"
#include "kstmap/mtr.h"
#include "kstmap/mtrblocks.h"
#include "kstmap/mtrborder.h"
#include "kstmap/mtq.h"
#include "kstmap/mtrchain.h"
#include "kstmap/mtrheight.h"
#include "kstmap/rstdoc.h"
#include "kstmap/rstview.h"
#include "kstmap/rstplace.h"
#include "kstmap/rstelem.h"
#include "kstmap/rstfiles.h"
#include "kstmap/mtrfiles.h"
#include "kstmap/mtrlegend.h"
#include "kstmap/mtr3d.h"
#include "kstmap/mtrbuild.h"
#include "kstmap/rstborder.h"
#include "kstmap/absheight.h"

/* Raster file formats: writing GeoTIFF files */
#include "kstmap/crtif.h"
#include "kstmap/tifpaint.h"
#include "kstmap/rsttiff.h"

/* Documents: the view settings and paint contexts */
#include "kstmap/view.h"
#include "kstmap/paint.h"
#include "kstmap/pictures.h"
#include "kstmap/imagefiles.h"
#include "kstmap/screenimage.h"
#include "kstmap/legend.h"

/* GPS receivers */
#include "kstmap/gps.h"

/* Point-in-polygon testers (geom), object-record contexts (sxf) and the host's windows (platform stand-ins) */
#include "kstgeom.h"
#include "kstsxf.h"
/* The overlay engine (ovl) */
#include "kstovl.h"
#include "kstals.h"
/* Road networks (on) */
#include "kston.h"
#include "kstplatform.h"

#endif /* KSTMAP_H */
