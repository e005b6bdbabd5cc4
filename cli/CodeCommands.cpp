/*
 * Converts between audio file names and dot codes as plain text, with no dialog or session.
 * Encoding turns the names into cell values and prints what those cells carry; decoding parses a
 * code string into cell values and reads the names and checksum from them. Each Add function
 * registers its arguments and returns a handler that runs after parsing, writes results to
 * context.out and errors to context.err, and returns the exit status. Where digits are shown, the
 * cell value 0-7 is halved to a digit 0-3.
 */
#include <array>
#include <memory>

#include "cli/CliDialog.h"
#include "cli/Subcommands.h"
#include "code/AudioNumber.h"
#include "code/DotCode.h"
#include "commands/NameScheme.h"
#include "platform/Paths.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

namespace dotsmith {
namespace {

// Halving drops the lowest bit of each value: cells 4, 1, 6, 5 show as 2, 0, 3, 2. The count must
// not exceed kCellCount, the size of the local array.
std::string DigitsText(const CellValues& values, int count) {
  std::array<std::string, kCellCount> digits;
  for (int i = 0; i < count; ++i)
    digits[static_cast<std::size_t>(i)] = std::to_string(values[static_cast<std::size_t>(i)] / 2);
  return FormatDigitGroups(digits.data(), static_cast<std::size_t>(count));
}

// The parsed position counts from 0 and the message from 1, so a wrong separator at index 4 is
// reported at character 5. A length error names the size instead, and kNone gives an empty text.
std::string CodeStringProblem(const ParsedCodeString& parsed, std::string_view text) {
  const std::string at = " at character " + std::to_string(parsed.position + 1);
  switch (parsed.error) {
    case CodeStringError::kLength:
      return "a code string has 19 characters (dddd-dddd-dddd-dddd), this one has " + std::to_string(text.size());
    case CodeStringError::kSeparator: return "expected \"-\"" + at;
    case CodeStringError::kValue: return "expected a value 0-7" + at;
    case CodeStringError::kParity: return "the value" + at + " does not match its cell's parity";
    case CodeStringError::kNone: break;
  }
  return {};
}

}  // namespace

Subcommand AddEncodeCommand(CLI::App& app, CliContext& context) {
  struct Values {
    std::string folder;
    std::string file;
  };
  // The parser fills this object after the function has returned, and the handler reads it later
  // still. The handler's copy of the pointer keeps it alive; context is held by reference and must
  // outlive the handler.
  auto values = std::make_shared<Values>();
  CLI::App* command = app.add_subcommand("encode", "Show the dot code of an audio folder and file name");
  command->add_option("FOLDER_NAME", values->folder, "Audio folder name, e.g. D23130042")->required();
  command->add_option("FILE_NAME", values->file, "Audio file name, e.g. DS007.MP3")->required();
  return {command, [values, &context]() {
            const EncodedAudioNumber encoded = EncodeAudioNumber(values->folder, values->file);
            // Tested before the first result line, so a refused file number leaves context.out
            // untouched and gives status 1.
            if (!encoded.fileNumberFits) {
              context.err << LoadString(IDS_ERR_FILE_NUMBER_RANGE) << '\n' << values->file << '\n';
              return 1;
            }
            const CellValues cells = CellValuesOfEncoded(encoded);
            // The names are decoded back from the cells, so the lines below show what the code
            // carries and not just what was typed.
            const DecodedAudioNumber carried = DecodeAudioNumber(cells);
            std::ostream& out = context.out;
            out << "folder: " << carried.folderNumber << '\n';
            out << "file: " << carried.fileNumber << '\n';
            // Fifteen leaves out the checksum in the last cell, which gets a line of its own.
            out << "digits: " << DigitsText(cells, 15) << '\n';
            out << "checksum: " << cells[kChecksumCell] / 2 << '\n';
            out << "dot code: " << FormatCodeString(cells) << '\n';
            out << "BLE code: " << FormatBleCode(encoded.bleCode) << '\n';
            return 0;
          }};
}

Subcommand AddDecodeCommand(CLI::App& app, CliContext& context) {
  auto code = std::make_shared<std::string>();
  // The inner optional stays empty without --sound-root, and then no title is looked up.
  auto soundRoot = std::make_shared<std::optional<std::string>>();
  CLI::App* command = app.add_subcommand("decode", "Show the audio file and checksum of a code string");
  command->add_option("CODE_STRING", *code, "A code string such as 4165-1616-0361-7252")->required();
  command->add_option("--sound-root", *soundRoot, "Also show the title of the audio file in this sound root");
  return {command, [code, soundRoot, &context]() {
            const ParsedCodeString parsed = ParseCodeString(*code);
            if (parsed.error != CodeStringError::kNone) {
              context.err << "dotsmith-cli decode: not a code string: " << CodeStringProblem(parsed, *code) << '\n';
              return 1;
            }
            const DecodedAudioNumber audio = DecodeAudioNumber(parsed.values);
            const int expected = ComputeChecksum(parsed.values);
            // For 4165-1616-0361-7252 the last cell holds 2, so the checksum found is 1.
            const int found = parsed.values[kChecksumCell] / 2;
            std::ostream& out = context.out;
            out << "folder: " << audio.folderNumber << '\n';
            out << "file: " << audio.fileNumber << '\n';
            const std::string audioFile = FormatAudioFileText(audio.folderNumber, audio.fileNumber, kPathSeparator);
            out << "audio file: " << audioFile << '\n';
            if (*soundRoot) {
              // A file without a title is no error; the title line is just left out.
              if (const std::string title = TitleOfAudioFile(**soundRoot, audioFile); !title.empty()) {
                out << "title: " << title << '\n';
              }
            }
            out << "BLE code: " << FormatBleCode(audio.bleCode) << '\n';
            // A checksum that differs is a result and not a failure: both numbers are printed and
            // the status is still 0. Only a string that cannot be parsed gives 1.
            if (expected == found) {
              out << "checksum: ok\n";
            } else {
              out << "checksum: expected " << expected << ", found " << found << '\n';
            }
            return 0;
          }};
}

}  // namespace dotsmith
