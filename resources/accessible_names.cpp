// The accessible names that no label on the page gives, as a constant table.
#include "resources/accessible_names.h"

#include "resources/resource.h"

namespace {

// template      id                              name                   overLabel
constexpr ControlName ControlNames[] = {
    // clang-format off
    {IDD_STANDARD, IDC_STANDARD_STRENGTH_PERCENT, "Str: percentage",     true},
    {IDD_ADVANCED, IDC_ADVANCED_LEVEL1,           "Level, first class",  false},
    {IDD_ADVANCED, IDC_ADVANCED_LEVEL2,           "Level, second class", false},
    {IDD_ADVANCED, IDC_ADVANCED_LEVEL3,           "Level, third class",  false},
    // clang-format on
};

}  // namespace

const ControlName* FindControlName(int templateId, int id) {
  for (const ControlName& row : ControlNames)
    if (row.templateId == templateId && row.id == id) return &row;
  return nullptr;
}
