/*
 * Turns single key presses into the sums of a pocket calculator, keeping the display as text and
 * reading it back as a number when an operator arrives. PressKey sends digits, separator and
 * Backspace through StartNumber into a typed number, while an operator key first settles the
 * operator pressed before it and then becomes the pending one. Display changes go through SetText,
 * so listeners hear of them from one place.
 */
#include "zdlib/core/uZdNumCalc.h"

#include <cmath>
#include <cstdio>

void TZdNumCalc::SetText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    if (OnValueChange) OnValueChange();
}

double TZdNumCalc::Value() const {
    if (m_state == Failed) return 0;
    bool ok = false;
    const double v = m_text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString TZdNumCalc::FormatValue(double value) {
    char buffer[400];
    // 1234.5 is printed with sixteen decimals and then loses its zeros to become 1234.5 again; 3
    // loses the separator too. The largest double needs about 330 characters in this form, so the
    // buffer holds it.
    std::snprintf(buffer, sizeof buffer, "%31.16f", value);
    QString text = QString::fromLatin1(buffer).trimmed();
    if (text.contains(kDecimal)) {
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(kDecimal)) text.chop(1);
    }
    return text;
}

void TZdNumCalc::SetValue(double value) {
    SetText(FormatValue(value));
}

void TZdNumCalc::Clear() {
    m_state = ShowingResult;
    SetText(QStringLiteral("0"));
    m_operator = u'=';
}

void TZdNumCalc::Restart() {
    m_state = ShowingResult;
    m_operator = u'=';
    m_operand = 0;
}

void TZdNumCalc::StartNumber() {
    if (m_state == Typing) return;
    m_state = Typing;
    SetText(QStringLiteral("0"));
}

void TZdNumCalc::PressKey(QChar key) {
    key = key.toUpper();
    if (m_state == Failed && key != u'C') return;
    if (key == kDecimal) {
        StartNumber();
        if (!m_text.contains(kDecimal)) SetText(m_text + kDecimal);
        return;
    }
    if (key == kBackspace) {
        StartNumber();
        if (m_text.size() <= 1 || (m_text.size() == 2 && m_text.startsWith(u'-')))
            SetText(QStringLiteral("0"));
        else
            SetText(m_text.left(m_text.size() - 1));
        return;
    }
    if (key.isDigit() && key.unicode() < 128) {
        StartNumber();
        QString text = m_text == QStringLiteral("0") ? QString() : m_text;
        if (text.contains(u'E')) return;
        SetText(text + key);
        return;
    }
    if (key == kEnter || key == u'%' || key == u'*' || key == u'+' || key == u'-' || key == u'/' ||
        key == u'=') {
        // Only a typed number settles the pending sum, so pressing + and then * merely swaps the
        // operator.
        if (m_state == Typing) {
            m_state = ShowingResult;
            double v = Value();
            const QChar op = m_operator;
            // With 200 + 10 % the operand is 200 and v becomes 20, so the display shows 220; after
            // * or / the percentage is a plain hundredth, so 200 * 10 % gives 20.
            if (key == u'%') {
                if (op == u'*' || op == u'/')
                    v = v / 100;
                else if (op == u'+' || op == u'-')
                    v = m_operand * v / 100;
            }
            if (op == u'*') {
                SetValue(m_operand * v);
            } else if (op == u'+') {
                SetValue(m_operand + v);
            } else if (op == u'-') {
                SetValue(m_operand - v);
            } else if (op == u'/') {
                if (v == 0) {
                    m_state = Failed;
                    SetText(QStringLiteral("Error"));
                } else {
                    SetValue(m_operand / v);
                }
            }
        }
        m_operator = key;
        m_operand = Value();
        if (key == kEnter && m_state == ShowingResult && OnAccept) OnAccept();
        return;
    }
    if (key == u'C') {
        Clear();
        return;
    }
    if (key == kChangeSign) SetValue(-Value());
}
