#pragma once
// The rules of the login gate, without widgets: each attempt is checked
// against the stored password, wrong ones are counted, and the third wrong
// one locks the gate.

#include <QString>

namespace orv::protection {

class LoginGate {
public:
    enum class Result {
        Accepted,   // the stored password: the main window opens
        Wrong,      // "Invalid administrator password..."; try again
        LockedOut,  // the third wrong one: both messages, then the program ends
    };

    static constexpr int kAttempts = 3;

    Result attempt(const QString& typed);
    int failedAttempts() const { return failed_; }

    static QString wrongPasswordText();
    static QString lockedOutText();

private:
    int failed_ = 0;
};

}  // namespace orv::protection
