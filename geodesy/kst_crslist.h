// The list of coordinate systems ("crslist.xml"): an XML document whose
// "ProjectList" element holds one "Project" element per system, with its
// projection, ellipsoid, datum and local transformation.
#ifndef KST_GEODESY_CRSLIST_H
#define KST_GEODESY_CRSLIST_H

#include <string>

#include "foundation/kst_xml.h"
#include "kstmap/geodesy.h"

namespace kst {

class TProjectList : public TXmlFileKst {
 public:
  TProjectList() = default;

  // Opens a list file; 0 when it has no "ProjectList" element.
  int Open(const WCHAR* path);
  // Creates a new empty list file and opens it.
  int Create(const WCHAR* path);

  int Count();
  // Makes project number (from 1) current.
  int GetProject(int number);
  // The "EPSG" value; -1 without the attribute, 0 without the project.
  int GetProjectEPSG(int number);
  // The first project (of 1..9999, up to the first missing one) of the code.
  int GetProjectNumberByEPSG(int code);
  // Attribute texts in the ANSI code page (at most size - 1 bytes).
  int GetProjectName(int number, char* text, int size);
  int GetProjectComment(int number, char* text, int size);
  int GetProjectCrsIdent(int number, char* text, int size);
  // The same as UTF-8 text; false without the project.
  bool GetProjectText(int number, const char* attribute, std::string& utf8);
  // The system of a project: 1 for a system of the projection table, 0 for
  // the local Pulkovo 1963 forms, an unknown projection or a failure.
  int GetProjectParameters(int number, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                           int* transformationKind, LOCALTRANSFORM* local);
  // Appends a project; texts in the ANSI code page.
  int AppendProjectParameters(const char* name, const char* comment, int epsg, const char* crsIdent,
                              MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid,
                              int transformationKind, LOCALTRANSFORM* local);
  // Replaces the values of the attributes given (null or an EPSG of 0 leaves
  // one alone; an EPSG of -1 empties it).
  int UpdateProjectName(int number, const char* name, const char* comment, int epsg, const char* crsIdent);
  int Delete(int number);

 private:
  bool FindList();
  void Forget();

  XMLNODEKst list_;
  XMLNODEKst current_;
  int currentNumber_ = 0;
  int count_ = 0;
};

// The system of "crslist.xml" in the host program's folder with the EPSG
// code; 1 when a project has it (the register's EPSG field is the code).
int FindInCrsList(int code, MAPREGISTEREX* reg, DATUMPARAM* datum, ELLIPSOIDPARAM* ellipsoid);

}  // namespace kst

#endif
