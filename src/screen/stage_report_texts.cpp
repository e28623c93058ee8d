// The words of each stage report.
#include "screen/stage_report_texts.h"

// Pairs each stage report with its fixed words and whether the box waits: progress does not, a
// failure does. The texts are string literals, so the returned pointer stays valid.
StageReportText stageReportText(StageReport what) {
  switch (what) {
    case StageReport::copying:
      return {"  Copying ZANTOR.CAT to ZANTOR.TMP", false};
    case StageReport::writing:
      return {"         Writing ZANTOR.CAT", false};
    case StageReport::building:
      return {"       Building Catalogue", false};
    case StageReport::sorting:
      return {"         Sorting entries..00%", false};
    case StageReport::notFound:
      return {"     File ZANTOR.CAT not found.", true};
    case StageReport::outOfMemory:
      return {"           Out of memory.", true};
    case StageReport::cannotOpen:
      return {"       Cannot open ZANTOR.CAT", true};
    case StageReport::cannotWrite:
      return {"       Cannot write ZANTOR.CAT", true};
    case StageReport::cannotCreate:
      return {"      Cannot create ZANTOR.TMP", true};
  }
  // Every enumerator returns above; without a default case, compilers can warn about a new one
  // left out.
  return {"", false};
}
