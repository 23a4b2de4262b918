/*
 * Rewrites a typed formula into a list of element terms and a joined formula text.
 * PreprocessFormula runs the passes in a fixed order: bracket groups, then the part after a period
 * with its multiplier, then either a peptide run between hyphens or a plain scan of what is left.
 * Every pass feeds ScanText, which cuts text into symbol-plus-digits terms; FinishTerm sizes each
 * term, and MergeTerm adds it to m_arrTerms, merging repeated symbols and expanding group codes
 * from the group table. Characters that are neither letters, digits nor separators go into a
 * de-duplicated ignored list. Counts saturate rather than wrap.
 */
#include "chem/model.h"

#include "chem/char_class.h"
#include "chem/formula_normalizer.h"
#include "chem/group_table.h"
#include "chem/number_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Counts never wrap: they stop at the 64-bit limits.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    // Overflow is only possible when both operands have the same sign, so the sign of b tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? kMax : kMin;
    return r;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    // The exact product is negative only when the signs differ: kMax * 2 gives kMax, kMax * -2
    // gives kMin.
    if (__builtin_mul_overflow(a, b, &r))
        return ((a < 0) != (b < 0)) ? kMin : kMax;
    return r;
}

// Decimal value of a run of digits; 0 for an empty text.
std::int64_t CountValue(std::string_view digits)
{
    std::int64_t value = 0;
    for (const char c : digits)
        value = SaturatingAdd(SaturatingMul(value, 10), c - '0');
    return value;
}

// Punctuation that formulas use to separate or group, skipped by design and
// never reported as ignored.
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '(' || c == ')' || c == '.' || c == '-';
}

// Bytes of the UTF-8 character that starts at text[i]; 1 for a stray byte.
std::size_t CharLength(const std::string& text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // Lead bytes from 0xF0, 0xE0 and 0xC0 announce 4, 3 and 2 bytes, so 0xC3 0xA9 gives 2.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    // Only continuation bytes (10xxxxxx) inside the text are counted, so a cut-off sequence yields
    // just the bytes present and a caller skipping n bytes never passes the end.
    while (n < length && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

void CModel::NoteIgnored(const std::string& bytes)
{
    // Bytes that are not UTF-8 are named as \xHH, never passed on raw.
    std::string item = EscapeMalformedUtf8(bytes);
    // m_arrIgnored only grows or is emptied, so the index follows it.
    if (m_arrIgnored.empty())
        m_ignoredIndex.clear();
    // insert reports whether the text was new, so each distinct item is listed once, in the order
    // it was first seen.
    if (m_ignoredIndex.insert(item).second)
        m_arrIgnored.push_back(std::move(item));
}

void CModel::NoteUnbalancedBrackets(const std::string& formula)
{
    std::size_t open = 0;
    for (const char c : formula) {
        if (c == '(') {
            ++open;
        } else if (c == ')') {
            // Each ')' with nothing open is noted, but NoteIgnored keeps one entry however many
            // there are; any number of leftover '(' likewise give one entry.
            if (open == 0)
                NoteIgnored(")");
            else
                --open;
        }
    }
    if (open > 0)
        NoteIgnored("(");
}

void CModel::PreprocessFormula()
{
    m_strWork = m_strFormula;
    ClearTerms();
    m_arrIgnored.clear();
    NoteUnbalancedBrackets(m_strFormula);
    if (m_strWork.find('(') != std::string::npos)
        ExpandBrackets();
    // Each call scans the text after the first '.' and cuts the work at that dot: "CuSO4.5H2O"
    // scans H2O times 5 into H10 and O5 and leaves "CuSO4".
    while (!m_strWork.empty() && m_strWork.find('.') != std::string::npos)
        ExpandPeriodPart();
    if (!m_strWork.empty() && m_strWork.find('-') != std::string::npos)
        ExpandPeptideCodes();
    else
        ScanTerms(m_strWork);
    // Nothing recognised: the typed text goes on whole and the tokenizer reports it.
    if (m_arrTerms.empty())
        m_arrIgnored.clear();
    JoinTerms();
}

void CModel::FinishTerm(FormulaTerm& term, bool multiplied, std::int64_t multiplier)
{
    // Inside a group the count is the symbol's own digits times the multiplier: "H2" in "(H2)3"
    // becomes 6, text "H6"; a count of 1 keeps its original digits.
    if (multiplied) {
        if (!term.countText.empty())
            term.count = SaturatingMul(term.count, CountValue(term.countText));
        term.count = SaturatingMul(term.count, multiplier);
        if (term.count > 1)
            term.countText = ItoA(term.count);
    } else {
        // Outside a group, no digits and "0" both give a count of 1.
        term.count = CountValue(term.countText);
        if (term.count == 0)
            term.count = 1;
    }
    term.text = term.symbol + term.countText;
    MergeTerm(term);
}

void CModel::ScanTerms(const std::string& text)
{
    // Empty text returns here; otherwise ScanText would send an empty term through FinishTerm.
    if (text.empty())
        return;
    ScanText(text, false, 1);
}

void CModel::ScanTermsTimes(const std::string& text, std::int64_t multiplier)
{
    // A multiplier of 0, which CountValue gives for no digits, counts as 1.
    ScanText(text, true, multiplier == 0 ? 1 : multiplier);
}

void CModel::ScanText(const std::string& text, bool multiplied, std::int64_t multiplier)
{
    FormulaTerm term;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A capital starts a symbol; the previous term is finished only if it already has one
        // (count set to 1), so digits before the first capital, as in "2H", become that symbol's
        // count.
        if (IsUpper(c)) {
            if (term.count != 0) {
                FinishTerm(term, multiplied, multiplier);
                term = FormulaTerm();
            }
            term.symbol += c;
            term.count = 1;
        } else if (IsLower(c)) {
            term.symbol += c;
        } else if (IsDigit(c)) {
            term.countText += c;
        } else if (!IsSeparator(c)) {
            // Anything else is noted whole, a multi-byte UTF-8 character as one item, and the loop
            // steps past all of its bytes.
            const std::size_t length = CharLength(text, i);
            NoteIgnored(text.substr(i, length));
            i += length - 1;
        }
    }
    // The last term is finished here, even when the text held no letter.
    FinishTerm(term, multiplied, multiplier);
}

void CModel::MergeTerm(FormulaTerm& term)
{
    // A repeated symbol adds its count to the earlier term, which keeps its place in the list:
    // "CH3CH2" gives C2H5.
    for (auto& merged : m_arrTerms) {
        if (merged.symbol == term.symbol) {
            term.count = SaturatingAdd(term.count, merged.count);
            term.countText = ItoA(term.count);
            term.text = term.symbol + term.countText;
            merged = std::move(term);
            return;
        }
    }
    // A symbol LookupSymbol knows becomes a term; anything else is tried as a group code.
    if (LookupSymbol(term.symbol.c_str()) != 0) {
        m_arrTerms.push_back(std::move(term));
        return;
    }
    ExpandGroup(term);
}

void CModel::ExpandGroup(const FormulaTerm& term)
{
    for (int row = 0; row < m_nGroups; ++row) {
        if (term.symbol == kGroupTable[row].code) {
            // The group's formula is scanned with the term's digits as multiplier, and its terms
            // merge into the list as usual.
            ScanTermsTimes(kGroupTable[row].formula, CountValue(term.countText));
            return;
        }
    }
    // A term with digits but no symbol, such as a run of digits before any capital, reports its
    // digits.
    if (!term.symbol.empty())
        NoteIgnored(term.symbol);
    else if (!term.countText.empty())
        NoteIgnored(term.countText);
}

void CModel::ExpandBrackets()
{
    // One pass over the text, reading the groups as they have always been
    // read one at a time: each ")" closes the nearest "(" still open before
    // it; a group inside another is written back as its joined terms, an
    // outermost one goes into the terms. After a ")" that closes nothing, and
    // at the end, every "(" still open or still to come is dropped.
    const std::string work = std::move(m_strWork);
    std::string out;
    out.reserve(work.size());
    std::vector<std::size_t> open; // where each open group's text starts in out
    std::size_t i = 0;
    for (; i < work.size(); ++i) {
        const char c = work[i];
        if (c == '(') {
            open.push_back(out.size());
            continue;
        }
        if (c != ')') {
            out += c;
            continue;
        }
        // A ')' closing nothing ends the pass; the tail, that ')' included, is copied below
        // without its '('.
        if (open.empty())
            break;
        std::size_t end = i + 1;
        while (end < work.size() && IsDigit(work[end]))
            ++end;
        // Digits right after ')' are the group's multiplier; none gives 0, which ScanTermsTimes
        // reads as 1.
        const std::int64_t multiplier = CountValue(std::string_view(work).substr(i + 1, end - i - 1));
        // i is left on the last digit so the loop's increment steps past them.
        i = end - 1;
        const std::string inner = out.substr(open.back());
        out.resize(open.back());
        open.pop_back();
        if (open.empty()) {
            ScanTermsTimes(inner, multiplier);
            continue;
        }
        // A nested group is scanned into an empty list, so it merges only with itself, and its
        // joined terms are written back for the enclosing group: "((CH3)2N)2" writes "C2H6", then
        // scans "C2H6N" twice into C4H12N2.
        std::vector<FormulaTerm> setAside;
        setAside.swap(m_arrTerms);
        ScanTermsTimes(inner, multiplier);
        out += JoinTermTexts(m_arrTerms);
        m_arrTerms.swap(setAside);
    }
    for (; i < work.size(); ++i) {
        if (work[i] != '(')
            out += work[i];
    }
    m_strWork = std::move(out);
}

void CModel::ExpandPeriodPart()
{
    const std::size_t dot = m_strWork.find('.');
    std::size_t end = dot + 1;
    while (end < m_strWork.size() && IsDigit(m_strWork[end]))
        ++end;
    const std::string digits = m_strWork.substr(dot + 1, end - dot - 1);
    // Only digits right after the dot count, so "A.B" multiplies by 1.
    const std::int64_t multiplier = digits.empty() ? 1 : CountValue(digits);
    // Everything after those digits, any further dots included, is scanned with this multiplier,
    // those dots being read as separators.
    ScanTermsTimes(m_strWork.substr(end), multiplier);
    m_strWork.erase(dot);
}

void CModel::ExpandPeptideCodes()
{
    const std::size_t first = m_strWork.find('-');
    const std::size_t last = m_strWork.rfind('-');
    // Each character strictly between the first and last '-' is looked up as a one-letter code
    // from row kOneLetterFirstRow on; with a single '-' this range is empty.
    for (std::size_t i = first + 1; i < last; ++i) {
        bool found = false;
        for (int row = kOneLetterFirstRow; row < kGroupCount && !found; ++row) {
            const char* code = kGroupTable[row].code;
            if (code[0] == m_strWork[i] && code[1] == '\0') {
                ScanTerms(kGroupTable[row].formula);
                found = true;
            }
        }
        if (!found && !IsSeparator(m_strWork[i])) {
            // The length is capped at the last '-' so that hyphen never becomes part of an ignored
            // item.
            const std::size_t length = std::min(CharLength(m_strWork, i), last - i);
            NoteIgnored(m_strWork.substr(i, length));
            i += length - 1;
        }
    }
    // Text before the first and after the last '-' is read as plain formula, after the codes, so
    // the codes' terms come first in the list.
    ScanTerms(m_strWork.substr(0, first));
    ScanTerms(m_strWork.substr(last + 1));
}

void CModel::JoinTerms()
{
    std::string joined = JoinTermTexts(m_arrTerms);
    // With no terms the typed formula is kept as it is.
    if (!joined.empty())
        m_strFormula = std::move(joined);
}

void CModel::ClearTerms()
{
    m_arrTerms.clear();
}

int CModel::RemoveAtom(const char* symbol)
{
    // Only the first term with that symbol is lowered by one; the formula is rejoined only when
    // such a term was found.
    const int removed = RemoveAtomFrom(m_arrTerms, symbol);
    if (removed != 0)
        JoinTerms();
    return removed;
}

std::string JoinTermTexts(const std::vector<FormulaTerm>& terms)
{
    std::string text;
    for (const auto& term : terms)
        text += term.text;
    return text;
}

int RemoveAtomFrom(std::vector<FormulaTerm>& terms, const char* symbol)
{
    for (auto& term : terms) {
        if (term.symbol == symbol) {
            // The term stays in the list whatever its count becomes: "H2" turns into "H1".
            term.count = SaturatingAdd(term.count, -1);
            term.countText = ItoA(term.count);
            term.text = term.symbol + term.countText;
            return 1;
        }
    }
    return 0;
}

} // namespace quorvel
