/*
 * Reads the IsoSpec reference files in the QUORVEL_HIRES_DATA directory into Reference values, and
 * splits plain formulas into element rows. ReadReference opens NAME.txt, skips blank and '#'
 * lines, and passes each line's first word to ReadLine. ReadLine sets one field or appends one
 * peak, group or centroid; a curve line also takes its values from the file itself. Any
 * runtime_error raised while reading a line is rethrown with the path and line number in front.
 * ReferenceNames lists the .txt stems in the same directory.
 */
#include "tests/chem/hires_reference.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvel::testing {

namespace {

std::string DataPath(const std::string& name)
{
    // The directory comes from the QUORVEL_HIRES_DATA macro fixed at build time, so the files are
    // found regardless of the working directory.
    return std::string(QUORVEL_HIRES_DATA) + "/" + name + ".txt";
}

IsotopeTable TableNamed(const std::string& text)
{
    // Only the two names "classic" and "current" are accepted; any other word throws, and the
    // caller adds the file and line.
    if (text == "classic")
        return IsotopeTable::kClassic;
    if (text == "current")
        return IsotopeTable::kCurrent;
    throw std::runtime_error("unknown table '" + text + "'");
}

// One "key values..." line into the reference.
void ReadLine(const std::string& key, std::istringstream& in, std::ifstream& file, Reference& r)
{
    std::string text;
    if (key == "formula") {
        in >> r.formula;
    } else if (key == "table") {
        in >> text;
        r.table = TableNamed(text);
    } else if (key == "charge") {
        in >> r.charge;
    } else if (key == "electron") {
        in >> r.electronMass;
    } else if (key == "coverage") {
        in >> r.coverage;
    } else if (key == "threshold") {
        in >> r.threshold;
    } else if (key == "resolution") {
        in >> r.resolvingPower;
    } else if (key == "apex") {
        in >> r.apex;
    } else if (key == "peak") {
        // The records are value-initialised, so a field a short line leaves unread is zero. The
        // fail check below still rejects such a line.
        ReferencePeak p{};
        in >> p.mz >> p.probability;
        r.peaks.push_back(p);
    } else if (key == "group") {
        ReferenceGroup g{};
        in >> g.offset >> g.probability >> g.meanMass >> g.variance >> g.thirdMoment >> g.fourthMoment;
        r.groups.push_back(g);
    } else if (key == "centroid") {
        Centroid c{};
        in >> c.mz >> c.intensity;
        r.centroids.push_back(c);
    } else if (key == "curve") {
        // Only the start, step and count come from the curve line. The count values are read from
        // the file stream across the following lines, so they are consumed before the next getline
        // and never reach the key dispatch.
        std::size_t count = 0;
        in >> r.curveStart >> r.curveStep >> count;
        r.curve.resize(count);
        for (double& v : r.curve)
            file >> v;
    } else {
        throw std::runtime_error("unknown key '" + key + "'");
    }
    // A missing or non-numeric value sets failbit on the line or the file. Extra words after the
    // expected values are not checked and are ignored.
    if (in.fail() || file.fail())
        throw std::runtime_error("bad values after '" + key + "'");
}

} // namespace

std::vector<CompositionEntry> CompositionOf(const std::string& formula)
{
    std::vector<CompositionEntry> composition;
    // Each symbol is one character plus any lowercase letters after it, followed by optional
    // digits. For example, "C6H5Cl" gives C 6, H 5, Cl 1. A symbol without digits counts 1, while
    // "C0" counts 0. A repeated symbol gives a separate entry each time.
    for (std::size_t i = 0; i < formula.size();) {
        std::string symbol(1, formula[i++]);
        while (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i])) != 0)
            symbol += formula[i++];
        int count = 0;
        bool digits = false;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])) != 0) {
            count = count * 10 + (formula[i++] - '0');
            digits = true;
        }
        int row = 0;
        // The row is 1-based (e + 1), so 0 means the symbol is not in kElementTable.
        for (int e = 0; e < kElementCount; ++e) {
            if (symbol == kElementTable[e].symbol)
                row = e + 1;
        }
        if (row == 0)
            throw std::runtime_error("unknown symbol '" + symbol + "' in " + formula);
        composition.push_back({row, digits ? count : 1});
    }
    return composition;
}

Reference ReadReference(const std::string& name)
{
    const std::string path = DataPath(name);
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open file '" + path + "': " + std::strerror(errno));
    Reference r;
    r.name = name;
    std::string line;
    // number counts every line read by getline, skipped ones included, for the messages. Lines
    // that a curve's values took directly from the file are not counted.
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        try {
            ReadLine(key, in, file, r);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return r;
}

std::vector<std::string> ReferenceNames(const std::string& prefix)
{
    std::vector<std::string> names;
    // directory_iterator does not recurse and gives no order, so the names are sorted before
    // returning.
    for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_HIRES_DATA)) {
        const std::string stem = entry.path().stem().string();
        // rfind(prefix, 0) == 0 is a starts-with test; an empty prefix matches every .txt file.
        if (entry.path().extension() == ".txt" && stem.rfind(prefix, 0) == 0)
            names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace quorvel::testing
