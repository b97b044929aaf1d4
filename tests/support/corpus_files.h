// The real DBF files the corpus tests read in place.
#pragma once

#include <string>
#include <vector>

namespace dbf::test {

// Every .dbf file below the corpus folder (any case of the extension),
// sorted; none when the folder is missing.
std::vector<std::string> CorpusFiles();

}  // namespace dbf::test
