#pragma once

#include "imaging/ListChoice.h"
#include "ui/DialogControls.h"

#include <QButtonGroup>
#include <QPoint>
#include <QRadioButton>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

// One option button per choice of a named-choice table, each showing the choice's caption.
// The buttons are a group of their own: left to their parent, two sets on one panel (the
// icon's colours and sizes) would take the check from one another.
template <typename T> class ChoiceButtons {
  public:
    struct Place {
        const char *ObjectName;
        QPoint At;
    };

    template <size_t N>
    ChoiceButtons(QWidget *parent, const std::array<NamedChoice<T>, N> &table,
                  const std::array<Place, N> &places, T checked) {
        auto *group = new QButtonGroup(parent);
        for (size_t i = 0; i < N; ++i) {
            QRadioButton *button =
                MakeRadio(parent, places[i].ObjectName, TableText(table[i].Caption), places[i].At);
            button->setChecked(table[i].Value == checked);
            group->addButton(button);
            Buttons.push_back({button, table[i].Value});
        }
    }

    // Checks the button of `value`; a value with no button leaves the check where it is.
    void Check(T value) {
        for (const Choice &choice : Buttons)
            if (choice.Value == value)
                choice.Button->setChecked(true);
    }

    // The choice of the checked button; none when no button is checked.
    std::optional<T> Checked() const {
        for (const Choice &choice : Buttons)
            if (choice.Button->isChecked())
                return choice.Value;
        return std::nullopt;
    }

  private:
    struct Choice {
        QRadioButton *Button;
        T Value;
    };
    std::vector<Choice> Buttons;
};
