#pragma once

namespace quorvel {

// One isotope: exact mass in u and natural abundance as a fraction of 1.
struct IsotopeRecord {
    double mass;
    float abundance;
};

// One element; firstIsotope is filled in by CModel::LinkIsotopes.
struct ElementRecord {
    const char* symbol;
    int isotopeCount;
    const IsotopeRecord* firstIsotope;
};

inline constexpr int kElementCount = 95;
inline constexpr int kIsotopeCount = 296;

extern const IsotopeRecord kIsotopeTable[kIsotopeCount];
extern const ElementRecord kElementTable[kElementCount];

} // namespace quorvel
