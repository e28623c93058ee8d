// The new catalogue file a build writes, and whether it may replace the old one.
#pragma once

#include <vector>

#include "builder/long_name_matches.h"
#include "catalogue/line_block.h"
#include "catalogue/saving.h"
#include "catalogue/stage_report.h"

// What the new catalogue gives each picture: the empty description, or the
// one the backup copy holds for it ("Include current catalogue entries?").
enum class Descriptions { empty, kept };

// A catalogue file that exists but was not copied to the backup copy would
// be lost if the build replaced it.
bool catalogueMayBeReplaced(BackupResult backup);

// The sorted entry lines, each followed by its description, as the new
// ZANTOR.CAT, the progress shown as it goes. It replaces the old file only
// when all of it was written and every kept description could be read;
// otherwise the old file stays whole and the failure is reported. The kept
// descriptions come from the backup copy unless `backup` says it holds none
// of the catalogue's; `longNames` has the whole long name of each line
// that stands for a long-named picture.
StageOutcome writeNewCatalogue(const std::vector<LineBlock>& lines, BackupResult backup,
                               Descriptions descriptions, const LongNames& longNames);
