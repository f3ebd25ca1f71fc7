// A Resource over bytes in memory, for feeding loaders exact (or broken) file contents.
#pragma once

#include "engine/resource_pack.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

class MemoryResource : public Resource {
public:
    explicit MemoryResource(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

    int read(void* buffer, int size, int count) override {
        const long long asked = (long long)size * count;
        if (asked > largestRead) {
            largestRead = asked;
        }
        if (failReads) {
            return -1;
        }
        const size_t left = bytes.size() - position;
        size_t wanted = size_t(size) * size_t(count);
        if (wanted > left) {
            wanted = left;
        }
        if (wanted > 0) {
            memcpy(buffer, bytes.data() + position, wanted);
        }
        position += wanted;
        return int(wanted);
    }
    int size() override { return reportedSize >= 0 ? reportedSize : int(bytes.size()); }

    std::vector<unsigned char> bytes;
    size_t position = 0;
    bool failReads = false;   // every read returns -1, as a broken archive entry may
    int reportedSize = -1;    // when not negative, size() claims this instead of the true size
    long long largestRead = 0;   // the most bytes one read asked for
};

// A pack of in-memory files, counting what is opened and closed.
class MemoryResourcePack : public ResourcePack {
public:
    Resource* open(const std::string& name) override {
        auto found = files.find(name);
        if (found == files.end()) {
            return nullptr;
        }
        ++opened;
        return new CountingResource(found->second, closed);
    }

    std::map<std::string, std::vector<unsigned char>> files;
    int opened = 0;
    int closed = 0;

private:
    class CountingResource : public MemoryResource {
    public:
        CountingResource(std::vector<unsigned char> bytes, int& closed)
            : MemoryResource(std::move(bytes)), closedCount(closed) {}
        void close() override { ++closedCount; }
        int& closedCount;
    };
};
