/*
 * Reads a formula such as C6H12O6 into the model's composition with a state machine, adding one
 * entry for each symbol as written. Symbol1 follows an upper-case letter, Symbol2 follows its
 * lower-case second letter, and Count is inside a run of digits. An entry is appended when the
 * next symbol starts or the text ends. ParseFormula returns 1, or 0 after a kBadFormula report or
 * AddCompositionEntry's kFormulaTooLong.
 */
#include "chem/model.h"

#include "chem/char_class.h"

#include <climits>
#include <string>

namespace quorvel {

namespace {

enum class State { Start, Symbol1, Count, Symbol2 };

} // namespace

bool CModel::AddCompositionEntry(int element, int count)
{
    // A pass computes the whole ion it names or none of it.
    if (m_nComposition >= kMaxComposition) {
        // Refuses once kMaxComposition entries are held, so the array is never written past its
        // end. ParseFormula then returns 0 without a second report.
        Report(DiagnosticCode::kFormulaTooLong);
        return false;
    }
    m_composition[m_nComposition] = {element, count};
    ++m_nComposition;
    return true;
}

int CModel::ParseFormula(const char* formula)
{
    const auto fail = [this] {
        Report(DiagnosticCode::kBadFormula);
        return 0;
    };

    State state = State::Start;
    // Holds the symbol being read, one or two letters. The third byte stays zero, so LookupSymbol
    // always gets a terminated text.
    char pending[3] = {0, 0, 0};
    int current = 0;
    long long count = 0;

    for (const char* p = formula; *p != '\0'; ++p) {
        const char c = *p;
        switch (state) {
        case State::Start:
            if (!IsUpper(c))
                return fail();
            pending[0] = c;
            pending[1] = 0;
            state = State::Symbol1;
            break;
        case State::Symbol1:
            if (IsUpper(c)) {
                // An upper-case letter ends a one-letter symbol with count 1: in CH4 the H adds
                // (C, 1).
                const int index = LookupSymbol(pending);
                if (index == 0)
                    return fail();
                if (!AddCompositionEntry(index, 1))
                    return 0;
                pending[0] = c;
                pending[1] = 0;
            } else if (IsLower(c)) {
                pending[1] = c;
                current = LookupSymbol(pending);
                if (current == 0)
                    return fail();
                state = State::Symbol2;
            } else if (IsDigit(c)) {
                current = LookupSymbol(pending);
                if (current == 0)
                    return fail();
                count = c - '0';
                state = State::Count;
            } else {
                return fail();
            }
            break;
        case State::Count:
            if (IsUpper(c)) {
                if (!AddCompositionEntry(current, static_cast<int>(count)))
                    return 0;
                pending[0] = c;
                pending[1] = 0;
                state = State::Symbol1;
            } else if (IsDigit(c)) {
                count = count * 10 + (c - '0');
                // Checked after each digit, so the long long never overflows and the later cast to
                // int keeps the value.
                if (count > INT_MAX)
                    return fail();
            } else {
                return fail();
            }
            break;
        case State::Symbol2:
            if (IsUpper(c)) {
                if (!AddCompositionEntry(current, 1))
                    return 0;
                pending[0] = c;
                pending[1] = 0;
                state = State::Symbol1;
            } else if (IsDigit(c)) {
                count = c - '0';
                state = State::Count;
            } else {
                // A third letter, as in Abc, fails: this state takes no lower-case letter.
                return fail();
            }
            break;
        }
    }

    // An empty formula never leaves Start.
    if (state == State::Start)
        return fail();
    if (state == State::Symbol1 || state == State::Symbol2)
        count = 1;
    // Whatever the final state, the last symbol is still in pending. C6H12O6 ends in Count, so (O,
    // 6) is added here.
    const int index = LookupSymbol(pending);
    if (index == 0)
        return fail();
    return AddCompositionEntry(index, static_cast<int>(count)) ? 1 : 0;
}

} // namespace quorvel
