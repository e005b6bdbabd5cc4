#pragma once

#include <span>
#include <string_view>

// The dialogs of the application as data, the way a resource script describes
// them: each control's number, kind, text, position and size in dialog units,
// and styles. Template order is tab order.
namespace dotsmith {

enum class ControlKind {
  kPushButton,
  kEdit,
  kLabel,
  kGroupBox,
  kRadioButton,  // an auto radio button
  kCheckBox,     // an auto check box
  kIcon,         // shows the application icon
  kComboBox,     // a list to choose from that also takes a typed text
  kTable,        // rows of tab-separated columns; its text names the columns the same way
  kProgress,     // a progress bar; its text is "done/total"
  kListBox,      // a list of texts, one chosen at a time
};

// Style bits of a control.
enum ControlStyle : unsigned {
  kNoStyle = 0,
  kTabStop = 1u << 0,
  kGroup = 1u << 1,          // starts a group of controls
  kDefaultButton = 1u << 2,  // the button that Enter presses
  kReadOnly = 1u << 3,
  kDisabled = 1u << 4,    // disabled when the dialog opens
  kMultiLine = 1u << 5,   // a label whose text runs over several lines
  kAutoScroll = 1u << 6,  // an edit that scrolls horizontally as text is typed
  kBorder = 1u << 7,
};

// Controls with no number of their own (labels, group boxes) carry this one.
inline constexpr int kNoControlId = -1;

struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string_view text;
  int x;
  int y;
  int width;
  int height;
  unsigned styles;

  bool Has(ControlStyle style) const { return (styles & style) != 0; }
};

struct DialogTemplate {
  int id;
  std::string_view caption;
  int width;
  int height;
  std::string_view fontName;
  int pointSize;
  std::span<const ControlTemplate> controls;
};

// The main dialog, the About box and the option panel of the audio file dialog.
const DialogTemplate& MainDialogTemplate();
const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& FileOptionTemplate();
// The sheet window, opened from the main dialog's window menu.
const DialogTemplate& SheetTemplate();
// The calibration window: make the calibration sheet, name the variant that
// read, save it as a printer profile and apply it.
const DialogTemplate& CalibrationTemplate();
const DialogTemplate& PrintTemplate();
// The list of every printer profile, to apply, rename or delete one.
const DialogTemplate& ProfileListTemplate();

// The import window: recordings and their titles, the audio folder, the
// loudness switch, and the progress of an import with its stop button.
const DialogTemplate& ImportTemplate();

// Every dialog template above, for the texts that translations replace: a new
// template is listed here too.
std::span<const DialogTemplate* const> DialogTemplates();

}  // namespace dotsmith
