#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioPlayer.h"
#include "print/ImageFormats.h"

namespace dotsmith {

class CodeNumberFont;
class LabelFont;
class PageReader;

// One key of the settings file: the value the dialog would store in it, and
// the value the file held (none when it lacked the key).
struct SettingValue {
  std::string section;
  std::string key;
  std::string value;
  std::optional<std::string> inFile;
};

// What the settings file holds and where it lies: found and read at start,
// changed by the commands and menu entries that set a value, stored on close.
struct SessionConfig {
  // Folder that holds the audio folders; empty while none is known.
  std::string soundRoot;
  // Full path of the settings file, found once at start.
  std::string settingsPath;
  // Whether saving makes the settings file's folder when it is missing: the
  // per-user folder is made on first use, no other folder ever is.
  bool createSettingsFolder = false;
  // The settings as they were loaded (or last saved). A save leaves a key
  // alone when this instance has not changed its value since and another has
  // changed the file's, so that it does not undo what the other saved.
  std::vector<SettingValue> loadedSettings;
  // Set when the settings file was there but could not be read: it is then
  // never written, lest its content be lost.
  bool settingsUnreadable = false;
  // Whether image creation reads each image back once written and reports a
  // code that does not read as written (the settings file keeps it).
  bool verifyAfterWrite = false;
  // The file format images are written in; never null.
  const ImageFormat* imageFormat = &DefaultImageFormat();
};

// The objects the commands work with that the front end provides or that
// outlive one command.
struct SessionServices {
  // The font of the code number; nullptr means the process-wide one.
  const CodeNumberFont* font = nullptr;
  // Finds the label font of sheets; nullptr means the process-wide one.
  const LabelFont* (*labelFont)() = nullptr;
  // The code reader that reading back uses; set by every front end.
  const PageReader* reader = nullptr;
  // The player of the last audio preview, kept so that it plays on after the
  // command returns; released before the next preview and on close. One
  // object holds both the player and its settings.
  std::unique_ptr<AudioPlayer> player;
};

// What the session has already told the user, so that it says it once.
struct ShownNotices {
  // The code number is drawn without its font: said once a session.
  bool missingFont = false;
};

// Process-wide state that the commands share, owned by the main dialog (or the
// command-line run) and living as long as it does. What one batch of images
// needs for itself is kept by the batch (BatchRun), not here.
struct Session {
  SessionConfig config;
  SessionServices services;
  ShownNotices shown;
};

}  // namespace dotsmith
