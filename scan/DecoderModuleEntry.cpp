// The entry point of one reading module (scan/DecoderModule.h), built once
// per module: DOTSMITH_MODULE_DECODER names the decoder the module holds and
// DOTSMITH_MODULE_SYMBOL the name under which the program finds it.
#include "scan/DecoderModule.h"

extern "C" __attribute__((visibility("default"))) void DOTSMITH_MODULE_SYMBOL(const std::uint8_t* data,
                                                                              std::size_t size,
                                                                              const dotsmith::decode::Request* request,
                                                                              dotsmith::decode::Result* result) {
  using namespace dotsmith::decode;
  try {
    *result = DOTSMITH_MODULE_DECODER(Bytes(data, size), *request);
  } catch (...) {
    // The decoders report their own faults as values; what escapes is a
    // failed allocation.
    *result = Failure(dotsmith::LoadError::kNoMemory, "no memory for the image's pixels");
  }
}
