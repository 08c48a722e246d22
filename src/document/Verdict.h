#pragma once
// The outcome of a window's checks, one type for every sheet and window: ok,
// or the message to show and the field the refusal empties.

#include <QString>

// Which text field a refusal empties.
enum class ClearField { None, Amount, SplitAmount, Budget };

// The field a refusal's message asks about: the keys go there once the
// message is read, so the answer is typed or chosen at once.
enum class NamedField {
    None,
    Number,
    Description,
    Amount,
    Period,
    Account,
    ToAccount,
    Budget,
    Day,
    Month,
    Category,
    SplitDescription,
    SplitCategory,
    SplitAmount
};

struct Verdict {
    QString message;   // empty: every check passed
    ClearField clear = ClearField::None;
    bool caution = false;   // shown with the warning icon
    NamedField names = NamedField::None;
    bool ok() const { return message.isEmpty(); }
};
