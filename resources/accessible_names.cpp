// The accessible names that no label on the page gives, as a constant table.
#include "resources/accessible_names.h"

#include <iterator>

namespace {

// template  id    name                    overLabel
constexpr ControlName ControlNames[] = {
    {101,     1006, "Str: percentage",      true},
    {111,     1053, "Level, first class",   false},
    {111,     1052, "Level, second class",  false},
    {111,     1054, "Level, third class",   false},
};
static_assert(std::size(ControlNames) == 4);

}  // namespace

const ControlName* FindControlName(int templateId, int id) {
  for (const ControlName& row : ControlNames)
    if (row.templateId == templateId && row.id == id) return &row;
  return nullptr;
}
