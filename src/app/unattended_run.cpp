// The stage record of a run for scripts, the load for a listing, and the directory named in its messages.
#include "app/unattended_run.h"

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_store.h"
#include "platform/files/file_identity.h"
#include "platform/system/standard_streams.h"
#include "screen/message_box.h"

void StageRecord::report(StageReport what) {
  const StageReportText words = stageReportText(what);
  if (!words.waits) {
    showStageReport(what);
    return;
  }
  // A line of its own needs none of the blanks that centre it in the box.
  std::string failure = words.text;
  failure.erase(0, failure.find_first_not_of(' '));
  failures.push_back(failure);
}

std::string namedDirectory(const char* argument) {
  std::string name = argument == nullptr || *argument == '\0' ? "." : argument;
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return name;
}

std::string catalogueNamed(const std::string& directory) {
  return directory + (directory.ends_with('/') ? "" : "/") + "ZANTOR.CAT";
}

void tellOnStandardError(const std::string& text) {
  standardErrorWrite(("zantor: " + text + "\n").c_str());
}

bool loadCatalogueToShow(const std::string& directory, bool& complete) {
  complete = loadCatalogue() == StageOutcome::done;
  if (complete || catalogue.entryCount != 0 || catalogue.partial) return true;
  const bool exists = pathIdentity(catalogueFilePath(".CAT"), CATALOGUE_LINKS).exists;
  tellOnStandardError(exists ? catalogueNamed(directory) + " cannot be read"
                             : directory + " has no ZANTOR.CAT");
  return false;
}
