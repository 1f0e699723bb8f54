#pragma once

// The calculator behind the number pad: a display, a pending operator and an operand, driven
// one character at a time. Digits and the decimal separator type a number; + - * / % = and
// Enter apply the pending operator; C clears; "_" changes the sign; Backspace removes the last
// character. A division by zero shows "Error" and takes nothing but C until cleared.

#include <QChar>
#include <QString>
#include <functional>

class TZdNumCalc {
  public:
    enum State { ShowingResult = 0, Typing = 1, Failed = 2 };

    static constexpr QChar kDecimal = u'.';
    static constexpr QChar kBackspace = QChar(8);
    static constexpr QChar kEnter = QChar(13);
    static constexpr QChar kChangeSign = u'_';

    const QString& Text() const { return m_text; }
    State GetState() const { return m_state; }
    QChar PendingOperator() const { return m_operator; }
    double Operand() const { return m_operand; }

    // The display becomes the text (when it differs, OnValueChange fires).
    void SetText(const QString& text);
    // The display as a number; 0 when empty, unreadable or in the error state.
    double Value() const;
    // The number with at most sixteen decimals, trailing zeros and separator removed.
    void SetValue(double value);
    static QString FormatValue(double value);
    // State 0, display "0", pending "=".
    void Clear();
    // A fresh start for the value on display: no pending sum, operand or error of an earlier use.
    void Restart();
    // One calculator step; Enter that leaves a result shown fires OnAccept.
    void PressKey(QChar key);

    std::function<void()> OnValueChange;
    std::function<void()> OnAccept;

  private:
    void StartNumber();

    QString m_text;
    State m_state = ShowingResult;
    QChar m_operator;  // null: none
    double m_operand = 0;
};
