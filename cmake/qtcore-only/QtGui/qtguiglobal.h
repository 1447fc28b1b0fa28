// SPDX-License-Identifier: MIT
// Every Qt GUI header includes this one first; on the include path of the rules
// (psytests_rules) it stands in front of Qt's own.
#error "a rule file includes a Qt GUI header: the rules link QtCore only, the window belongs in psytests_core"
