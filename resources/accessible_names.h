// The names a screen reader gives controls that the labels on their page cannot name: the
// strength percentage, which shares its label with strength, and the level edits, whose boxes
// have no caption for a class without that level.
#pragma once

struct ControlName {
  int templateId;
  int id;
  const char* name;
  bool overLabel;  // true: the name whatever the page shows; false: only where no label names it
};

// Returns the row for control id of template templateId, or nullptr for a control its labels name.
const ControlName* FindControlName(int templateId, int id);
