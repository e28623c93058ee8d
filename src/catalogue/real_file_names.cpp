// Looking up the real file name of an entry's picture.
#include "catalogue/real_file_names.h"

#include "platform/text/shown_path.h"

RealFileNames::Name RealFileNames::of(const EntryFields& fields) {
  // A name field edited by hand to hold a path names no picture of the
  // directory: it is not looked for elsewhere.
  const bool plainName = !fields.name.empty() && fields.name.find('/') == std::string::npos;
  const std::string onDisk = plainName ? names_.nameOnDisk(fields.name) : std::string();
  if (!onDisk.empty()) return {onDisk, true};
  if (!fields.longName.empty()) return {fields.longName, false};
  return {fields.name, false};
}

std::string RealFileNames::longNameText(const EntryFields& fields) {
  if (fields.longName.empty() || !fields.longNameMayBeCut) return fields.longName;
  const std::string onDisk = names_.longNameOf(fields.name);
  return onDisk.empty() ? fields.longName : shownPath(onDisk);
}
