#pragma once

#include "chem/model.h"

#include <string>
#include <vector>

// A model with its rows and diagnostics as compact texts for comparisons.
class TestModel : public quorvel::CModel {
public:
    // Rows as "label|mz|intensity|bar" for compact comparisons.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < m_listResults.GetItemCount(); ++r) {
            rows.push_back(m_listResults.GetItemText(r, 0) + "|" + m_listResults.GetItemText(r, 1) + "|" +
                           m_listResults.GetItemText(r, 2) + "|" + m_listResults.GetItemText(r, 3));
        }
        return rows;
    }

    // The diagnostics as "CAPTION: TEXT", in order.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& d : m_diagnostics)
            texts.push_back(d.caption + ": " + d.text);
        return texts;
    }
};
