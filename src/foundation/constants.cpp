/*
 * Derives the application's data folder and its parameters.xml path beneath the platform app-data
 * path, gives that path as displayed text, and builds a category table from initializer-list pairs
 * of category and value.
 */
#include "foundation/constants.h"

#include "app/shell_helpers.h"
#include "foundation/log.h"

namespace cvl {

std::filesystem::path appDataFolder() {
  return gf_appDataPath() / "Corvalen";
}

std::filesystem::path parametersPath() {
  return appDataFolder() / "parameters.xml";
}

std::string parametersPathUtf8() {
  return gf_pathShown(parametersPath());
}

CategoryIntTable gf_makeCategoryTable(std::initializer_list<std::pair<AcCategory, std::int32_t>> rows) {
  CategoryIntTable table;
  for (const auto& [category, value] : rows) {
    table.emplace(category, value);
  }
  return table;
}

}  // namespace cvl
