#pragma once

#include <QString>

// The texts of the split options panel: the two help boxes and the x box's warning. The help texts
// keep their exact line breaks (CR LF pairs and lone CRs) and the empty lines at the end of the
// x help, which show as blank lines at the bottom of the box.
namespace OptionTexts {

inline const QString TagHelp =
    QStringLiteral("If you have a YAML file that looks like this:\r\n\r\n"
                   "firstName: John\r\n"
                   "lastName: Smith\r\n"
                   "isAlive: true\r\n"
                   "age: 25\r\n\r"
                   "and want to split by firstName tags simply type\r\r"
                   "firstName\r\n\r\n"
                   "in this textbox.");

inline const QString XHelp = QStringLiteral("If x = 2, the first will be:\r\n\r\n"
                                            "---\r\n"
                                            "firstName: John\r\n"
                                            "lastName: Smith\r\n"
                                            "isAlive: true\r\n"
                                            "age: 25\r\n\r\n\r\n\r\n\r\n");

inline const QString NotNumeric = QStringLiteral("Must be a numeric entry.");

} // namespace OptionTexts
