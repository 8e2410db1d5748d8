#include "process/text_pool.h"

#include <array>
#include <cstdint>
#include <new>

#include "pc/dos.h"
#include "process/initial_values.h"
#include "process/startup.h"

namespace process {

namespace {

// The pool's first block holds its table of buffer addresses (64 bytes) and five buffers;
// each later block one more buffer, noted in the table. The table takes 64 bytes whatever
// the size of an address (half of them unused with 32-bit addresses, as in WebAssembly), so
// the pool needs the same memory everywhere.
using BufferTable = std::array<char*, 8>;
constexpr std::size_t tableBytes = 64;
static_assert(sizeof(BufferTable) <= tableBytes);

constexpr int firstBuffers = 5;

struct TextPool {
    BufferTable* table = nullptr;  // inside the first block; nullptr until the pool exists
    int count = 0;
    std::uint8_t taken = 0;  // one bit per buffer
};

TextPool pool;

const InitialValues poolInitialValues{[] { pool = TextPool{}; }};

char* Allocate(std::size_t bytes) {
    const auto paragraphs =
        static_cast<std::uint16_t>((bytes + pc::paragraphBytes - 1) / pc::paragraphBytes);
    void* block = pc::DosAllocate(paragraphs);
    if (block == nullptr) {
        OutOfMemoryExit();
    }
    return static_cast<char*>(block);
}

void CreatePool() {
    char* block = Allocate(tableBytes + firstBuffers * textBufferSize);
    pool.table = new (block) BufferTable{};
    for (int i = 0; i < firstBuffers; ++i) {
        (*pool.table)[std::size_t(i)] = block + tableBytes + std::size_t(i) * textBufferSize;
    }
    pool.count = firstBuffers;
}

std::uint8_t Bit(int index) {
    return static_cast<std::uint8_t>(1u << index);
}

}  // namespace

char* TakeTextBuffer() {
    if (pool.table == nullptr) {
        CreatePool();
    }
    for (int i = 0; i < pool.count; ++i) {
        if ((pool.taken & Bit(i)) == 0) {
            pool.taken |= Bit(i);
            return (*pool.table)[std::size_t(i)];
        }
    }
    if (pool.count == static_cast<int>(pool.table->size())) {
        OutOfMemoryExit();  // no room in the table to note another buffer
    }
    const int grown = pool.count++;
    (*pool.table)[std::size_t(grown)] = Allocate(textBufferSize);
    pool.taken |= Bit(grown);
    return (*pool.table)[std::size_t(grown)];
}

void GiveTextBuffer(char* buffer) {
    for (int i = 0; i < pool.count; ++i) {
        if ((*pool.table)[std::size_t(i)] == buffer) {
            pool.taken &= static_cast<std::uint8_t>(~Bit(i));
            return;
        }
    }
}

}  // namespace process
