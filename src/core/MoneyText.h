#pragma once
// An amount written in Chinese capital numerals, as cheques and report
// templates print it ("FloatToCnMoney").
#include <QString>

// 1005 -> 壹仟零伍元整, 10.5 -> 壹拾元零伍角, -3.02 -> （负）叁元零贰分.
// Cents are rounded half to even; digits from 百亿 upwards carry no unit.
// Not-a-number and infinite amounts give an empty text.
QString MoneyToChineseCapitals(double amount);
