#pragma once
// An amount written in Chinese capital numerals, as cheques and report
// templates print it ("FloatToCnMoney").
#include <QString>

// 1005 -> 壹仟零伍元整, 10.5 -> 壹拾元零伍角, -3.02 -> （负）叁元零贰分.
// Cents are rounded half to even; digits from 百亿 upwards carry no unit.
// Not-a-number and infinite amounts give an empty text.
QString MoneyToChineseCapitals(double amount);

// The amount in capitals in its currency: Renminbi (or no currency) as
// MoneyToChineseCapitals; a currency counted in 元 (美元, 港元, 欧元, 日元)
// named before the same capitals; any other named before the number in
// capitals with 点 and its decimals (英镑壹佰贰拾叁点肆伍), never in 元.
QString AmountToChineseCapitals(double amount, const QString &currency);
