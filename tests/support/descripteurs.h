#pragma once
// This process's open descriptors and its limit on them, for the tests that
// run the program short of descriptors.
#include <sys/resource.h>

#include <vector>

namespace test_support {

// The descriptors open, read through /proc (the one that reads the list left out).
std::vector<int> descripteurs();
int descripteurs_ouverts();

// The soft limit on descriptors that leaves this process `libres` free ones.
rlim_t limite_laissant(int libres);

// Sets the soft limit to leave `libres` descriptors free, for as long as it
// lives; the limit before comes back with it.
class LimiteDeDescripteurs {
public:
    explicit LimiteDeDescripteurs(int libres);
    ~LimiteDeDescripteurs();
    LimiteDeDescripteurs(const LimiteDeDescripteurs&) = delete;
    LimiteDeDescripteurs& operator=(const LimiteDeDescripteurs&) = delete;

private:
    struct rlimit m_avant {};
};

} // namespace test_support
