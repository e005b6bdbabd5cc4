/*
 * Hands PNG, JPEG and TIFF bytes to a decoder function looked up in a loadable module, and keeps
 * each lookup's outcome, found or failed, for the later calls of the process.
 */
#include "scan/DecoderModule.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/LoadableModule.h"

namespace dotsmith::decode {

Result DecodeInModule(const char* fileName, const char* symbol, const char* formatName, Bytes bytes,
                      const Request& request) {
  struct Loaded {
    DecodeInModuleFunction decode = nullptr;
    std::string failure;
  };
  // A module is looked for once: a missing one is not searched again for
  // every page of a batch.
  static std::mutex mutex;
  // Keyed by file name alone, so the symbol given on the first call for a file is the one its
  // later calls use.
  static std::map<std::string, Loaded> loaded;
  DecodeInModuleFunction decode = nullptr;
  std::string failure;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    auto [it, fresh] = loaded.try_emplace(fileName);
    if (fresh) {
      it->second.decode =
          reinterpret_cast<DecodeInModuleFunction>(LoadProgramModuleSymbol(fileName, symbol, it->second.failure));
    }
    // Copied out under the lock so that decoding runs after its release: a long decode on one
    // thread does not hold up another's lookup.
    decode = it->second.decode;
    failure = it->second.failure;
  }
  if (decode == nullptr) {
    return Failure(LoadError::kUnsupported, std::string(formatName) + " files cannot be read here: " + failure);
  }
  Result result;
  decode(bytes.data(), bytes.size(), &request, &result);
  return result;
}

Result DecodePng(Bytes bytes, const Request& request) {
  return DecodeInModule(kPngModule, kDecodePngSymbol, "PNG", bytes, request);
}

Result DecodeJpeg(Bytes bytes, const Request& request) {
  return DecodeInModule(kJpegModule, kDecodeJpegSymbol, "JPEG", bytes, request);
}

Result DecodeTiff(Bytes bytes, const Request& request) {
  return DecodeInModule(kTiffModule, kDecodeTiffSymbol, "TIFF", bytes, request);
}

}  // namespace dotsmith::decode
