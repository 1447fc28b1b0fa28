// SPDX-License-Identifier: MIT
// Every Qt GUI header includes this one first; on the include path of the rules
// (psytests_rules) it stands in front of Qt's own. Code that needs it belongs in
// psytests_core.
#error "a rule file includes a Qt GUI header: rules link QtCore only"
