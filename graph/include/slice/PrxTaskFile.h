#pragma once

#include <string>

class QString;

namespace graph {

struct PrxParam;

// The texts beside the print-job file: the print information (section
// "[general]" of the job file), the thumbnail cm.png in the output folder
// and the task file "<parent>/<folder>.tsk" of the output folder.
namespace PrxTaskFile {

std::string printInformation(const PrxParam& param, const std::string& magic);
std::string taskText(const PrxParam& param);
// <outputDir>/cm.png
QString thumbnailPath(const PrxParam& param);
// The output folder's sibling named after it with ".tsk".
QString taskFilePath(const PrxParam& param);
// Writes cm.png and the task file; failures are not reported (a missing
// task file shows later, when the slice and send tasks read it).
void write(const PrxParam& param);

} // namespace PrxTaskFile

} // namespace graph
