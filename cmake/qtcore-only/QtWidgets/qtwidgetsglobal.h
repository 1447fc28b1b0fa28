// SPDX-License-Identifier: MIT
// Every Qt Widgets header includes this one first; on the include path of the
// rules (psytests_rules) it stands in front of Qt's own.
#error "a rule file includes a Qt Widgets header: the rules link QtCore only, the window belongs in psytests_core"
