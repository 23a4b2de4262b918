#include "chem/model.h"

#include "chem/char_class.h"

#include "chem/group_table.h"
#include "chem/number_text.h"

#include <cstdint>
#include <limits>
#include <string>

namespace quorvel {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Counts never wrap: they stop at the 64-bit limits.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? kMax : kMin;
    return r;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        return ((a < 0) != (b < 0)) ? kMin : kMax;
    return r;
}

// Decimal value of a run of digits; 0 for an empty text.
std::int64_t CountValue(const std::string& digits)
{
    std::int64_t value = 0;
    for (const char c : digits)
        value = SaturatingAdd(SaturatingMul(value, 10), c - '0');
    return value;
}

std::string JoinedText(const std::vector<FormulaTerm>& terms)
{
    std::string text;
    for (const auto& term : terms)
        text += term.text;
    return text;
}

} // namespace

void CModel::PreprocessFormula()
{
    m_strWork = m_strFormula;
    ClearTerms();
    while (!m_strWork.empty() && m_strWork.find('(') != std::string::npos)
        ExpandBracket();
    while (!m_strWork.empty() && m_strWork.find('.') != std::string::npos)
        ExpandPeriodPart();
    if (!m_strWork.empty() && m_strWork.find('-') != std::string::npos)
        ExpandPeptideCodes();
    else
        ScanTerms(m_strWork);
    JoinTerms();
}

void CModel::FinishTerm(bool multiplied, std::int64_t multiplier)
{
    FormulaTerm& term = *m_pTerm;
    if (multiplied) {
        if (!term.countText.empty())
            term.count = SaturatingMul(term.count, CountValue(term.countText));
        term.count = SaturatingMul(term.count, multiplier);
        if (term.count > 1)
            term.countText = ItoA(term.count);
    } else {
        term.count = CountValue(term.countText);
        if (term.count == 0)
            term.count = 1;
    }
    term.text = term.symbol + term.countText;
    MergeTerm();
}

void CModel::ScanTerms(const std::string& text)
{
    if (text.empty())
        return;
    ScanText(text, false, 1);
}

void CModel::ScanTermsTimes(const std::string& text, std::int64_t multiplier)
{
    ScanText(text, true, multiplier == 0 ? 1 : multiplier);
}

void CModel::ScanText(const std::string& text, bool multiplied, std::int64_t multiplier)
{
    m_pTerm = std::make_unique<FormulaTerm>();
    for (const char c : text) {
        if (IsUpper(c)) {
            if (m_pTerm->count != 0) {
                FinishTerm(multiplied, multiplier);
                m_pTerm = std::make_unique<FormulaTerm>();
            }
            m_pTerm->symbol += c;
            m_pTerm->count = 1;
        } else if (IsLower(c)) {
            m_pTerm->symbol += c;
        } else if (IsDigit(c)) {
            m_pTerm->countText += c;
        }
    }
    FinishTerm(multiplied, multiplier);
}

void CModel::MergeTerm()
{
    for (auto& term : m_arrTerms) {
        if (term.symbol == m_pTerm->symbol) {
            m_pTerm->count = SaturatingAdd(m_pTerm->count, term.count);
            m_pTerm->countText = ItoA(m_pTerm->count);
            m_pTerm->text = m_pTerm->symbol + m_pTerm->countText;
            term = std::move(*m_pTerm);
            m_pTerm.reset();
            return;
        }
    }
    if (LookupSymbol(m_pTerm->symbol.c_str()) != 0) {
        m_arrTerms.push_back(std::move(*m_pTerm));
        m_pTerm.reset();
        return;
    }
    ExpandGroup();
    m_pTerm.reset();
}

void CModel::ExpandGroup()
{
    for (int row = 0; row < m_nGroups; ++row) {
        if (m_pTerm->symbol == kGroupTable[row].code) {
            const std::int64_t multiplier = CountValue(m_pTerm->countText);
            m_pTerm.reset();
            ScanTermsTimes(kGroupTable[row].formula, multiplier);
            return;
        }
    }
    m_pTerm.reset();
}

void CModel::ExpandBracket()
{
    std::size_t open = m_strWork.find('(');
    const std::size_t close = m_strWork.find(')');
    if (close == std::string::npos || close < open) {
        // No ")" closes this "(": drop the "(" and scan what follows as plain text.
        m_strWork.erase(open, 1);
        return;
    }
    const std::size_t innerOpen = m_strWork.rfind('(', close);
    const bool nested = innerOpen != open;
    open = innerOpen;

    const std::string inner = m_strWork.substr(open + 1, close - open - 1);
    std::size_t end = close + 1;
    while (end < m_strWork.size() && IsDigit(m_strWork[end]))
        ++end;
    const std::int64_t multiplier = CountValue(m_strWork.substr(close + 1, end - close - 1));

    if (!nested) {
        ScanTermsTimes(inner, multiplier);
        m_strWork.erase(open, end - open);
        return;
    }

    std::vector<FormulaTerm> setAside;
    setAside.swap(m_arrTerms);
    ScanTermsTimes(inner, multiplier);
    m_strWork.erase(open, end - open);
    m_strWork.insert(open, JoinedText(m_arrTerms));
    m_arrTerms.swap(setAside);
}

void CModel::ExpandPeriodPart()
{
    const std::size_t dot = m_strWork.find('.');
    std::size_t end = dot + 1;
    while (end < m_strWork.size() && IsDigit(m_strWork[end]))
        ++end;
    const std::string digits = m_strWork.substr(dot + 1, end - dot - 1);
    const std::int64_t multiplier = digits.empty() ? 1 : CountValue(digits);
    ScanTermsTimes(m_strWork.substr(end), multiplier);
    m_strWork.erase(dot);
}

void CModel::ExpandPeptideCodes()
{
    const std::size_t first = m_strWork.find('-');
    const std::size_t last = m_strWork.rfind('-');
    for (std::size_t i = first + 1; i < last; ++i) {
        for (int row = kOneLetterFirstRow; row < kGroupCount; ++row) {
            const char* code = kGroupTable[row].code;
            if (code[0] == m_strWork[i] && code[1] == '\0') {
                ScanTerms(kGroupTable[row].formula);
                break;
            }
        }
    }
    ScanTerms(m_strWork.substr(0, first));
    ScanTerms(m_strWork.substr(last + 1));
}

void CModel::JoinTerms()
{
    std::string joined = JoinedText(m_arrTerms);
    if (!joined.empty())
        m_strFormula = std::move(joined);
}

void CModel::ClearTerms()
{
    m_arrTerms.clear();
    m_pTerm.reset();
}

int CModel::RemoveAtom(const char* symbol)
{
    for (auto& term : m_arrTerms) {
        if (term.symbol == symbol) {
            term.count = SaturatingAdd(term.count, -1);
            term.countText = ItoA(term.count);
            term.text = term.symbol + term.countText;
            JoinTerms();
            return 1;
        }
    }
    return 0;
}

} // namespace quorvel
