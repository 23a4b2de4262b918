#pragma once

#include "chem/model.h"

#include <string>
#include <vector>

// A model whose message boxes are recorded as "CAPTION: TEXT" instead of shown.
class TestModel : public quorvel::CModel {
public:
    std::vector<std::string> messages;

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

protected:
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        messages.push_back(caption + ": " + text);
    }
};
