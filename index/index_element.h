// An index element: a key held as raw bytes and the index value the key stands for.
// The key's length is fixed when the element is made; every key the program makes has KeyLength
// bytes.
#ifndef KEYINDEX_INDEX_INDEX_ELEMENT_H_
#define KEYINDEX_INDEX_INDEX_ELEMENT_H_

#include <cstdint>
#include <vector>

namespace keyindex {

class TIndexElement {
 public:
  // Makes an element whose key has `size` bytes, all zero, and whose index is 0.
  // Throws std::invalid_argument when `size` is negative.
  explicit TIndexElement(std::int32_t size);

  std::vector<std::uint8_t> FKey;
  std::int32_t FIndex = 0;
};

}  // namespace keyindex

#endif  // KEYINDEX_INDEX_INDEX_ELEMENT_H_
