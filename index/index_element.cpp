/*
 * Turns a signed size into a zero-filled key, refusing negatives before the conversion to
 * std::size_t, which would make -1 a huge length.
 */
#include "index/index_element.h"

#include <stdexcept>
#include <string>

namespace keyindex {
namespace {

std::size_t CheckedKeySize(std::int32_t size) {
  if (size < 0) {
    throw std::invalid_argument("A key cannot have a negative size (" + std::to_string(size) +
                                " bytes).");
  }
  return static_cast<std::size_t>(size);
}

}  // namespace

TIndexElement::TIndexElement(std::int32_t size) : FKey(CheckedKeySize(size), 0) {}

}  // namespace keyindex
