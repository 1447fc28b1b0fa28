# SPDX-License-Identifier: MIT
"""Takes whole tests in the real program through the accessibility bus, by keys
alone, or by the mouse, and reads each verdict through the Text interface.

Usage: access.py PROGRAM RUNDIR SCENARIO
  SCENARIO: actions | keys | mouse | held
Runs under a private X server and D-Bus session set up by access.sh.
Exit status 0 passed, 1 failed.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PATIENCE = 15  # seconds; the machine may be busy with other tests

TITLES = {1: "Экстраверт или интраверт?", 2: "Умение отдыхать..."}
LOW = "ИТОГ НИЗКИЙ"
MIDDLE = "ИТОГ СРЕДНИЙ\n\nИТОГ СРЕДНИЙ"
HIGH = "ИТОГ ВЫСОКИЙ\n\nИТОГ ВЫСОКИЙ\n\nИТОГ ВЫСОКИЙ"
ZERO = "ИТОГ НОЛЬ"
MORE = "ИТОГ БОЛЬШЕ\n\nИТОГ БОЛЬШЕ\n\nИТОГ БОЛЬШЕ\n\nИТОГ БОЛЬШЕ"

# Title, the answers chosen (1-based), the verdict. The fixtures in data/ score
# the answers of exin.tst 0, 1, 2 and those of dosug.tst 1, 0.
BACK = "← Назад"

# "B" takes back the last answer: by its action, by a click, or by Backspace.
CASES = [
    (1, [1, 1], LOW),  # total 0
    (1, [2, 3], MIDDLE),  # total 3
    (1, [3, 3], HIGH),  # total 4
    (2, [2, 2, 2], ZERO),  # total 0
    (2, [2, 1, 2], MORE),  # total 1, the threshold
    (2, [1, "B", 2, 1, "B", "B", 2, 2, 2], ZERO),  # answers taken back do not count
]


class Failure(Exception):
    pass


def log(message):
    print(message, flush=True)


def wait_for(what, probe):
    """Polls probe() until it returns something true; returns that."""
    deadline = time.monotonic() + PATIENCE
    while True:
        pump_events()
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not seen within {PATIENCE}s")
        time.sleep(0.05)


# ------------------------------------------------------------ events

events = []


def on_event(event):
    try:
        name = event.source.name
    except Exception:  # the source may be gone already
        name = "?"
    events.append((event.type, event.detail1, name))


def pump_events():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def take_events():
    pump_events()
    taken = list(events)
    events.clear()
    return taken


# ------------------------------------------------------------ the program's tree


def find_app(pid):
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount:
                    return app
            except Exception:
                pass
        return None

    return wait_for("the program on the accessibility bus", probe)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


class Program:
    def __init__(self, path, rundir):
        self.process = subprocess.Popen([path], cwd=rundir)
        self.app = find_app(self.process.pid)
        self.frame = wait_for(
            "the main window",
            lambda: next((n for n in walk(self.app) if n.getRoleName() == "frame"), None),
        )
        # A desktop gives a new window the focus; with no window manager, do it here.
        self.window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid)],
            check=True, capture_output=True, text=True,
        ).stdout.split()[0]
        xdotool("windowfocus", "--sync", self.window)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(PATIENCE)

    def all(self, role=None, name=None, shown=None):
        found = []
        for node in walk(self.frame):
            if role is not None and node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if shown is not None and showing(node) != shown:
                continue
            found.append(node)
        return found

    def first(self, **kw):
        nodes = self.all(**kw)
        return nodes[0] if nodes else None

    def title(self, number):
        return wait_for(
            f"title {number} showing",
            lambda: self.first(role="push button", name=TITLES[number], shown=True),
        )

    def question(self):
        return self.first(role="label", shown=True)

    def answers(self):
        panel = self.first(role="panel", shown=True)
        if panel is None:
            return []
        return [
            n
            for n in walk(panel)
            if n.getRoleName() == "push button" and showing(n) and n.name != BACK
        ]

    def back(self):
        return self.first(role="push button", name=BACK, shown=True)

    def verdict(self):
        """The verdict view's text once it is in front, or None."""
        view = self.first(role="text", shown=True)
        if view is None:
            return None
        text = view.queryText()
        return view, text.getText(0, text.characterCount)

    def check_layer(self, layer):
        """Only the layer in front shows its controls."""
        titles = self.all(role="push button", name=TITLES[1], shown=True)
        questions = self.all(role="label", shown=True)
        views = self.all(role="text", shown=True)
        seen = {"catalogue": bool(titles), "question": bool(questions), "verdict": bool(views)}
        shown = [name for name, present in seen.items() if present]
        if shown != [layer]:
            raise Failure(f"expected only the {layer} showing, the bus reports {shown}")


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        raise Failure(f"{node.getRoleName()} '{node.name}' has actions {names}, no Press")
    action.doAction(names.index("Press"))


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


# ------------------------------------------------------------ one test, three ways


def next_question(program, before):
    """Waits until the question changes or the verdict is shown; returns the new question."""

    def probe():
        if program.verdict():
            return "verdict"
        question = program.question()
        return question.name if question is not None and question.name != before else None

    return wait_for(f"the question after '{before}'", probe)


# The lime answer in the keys run, 1-based: it stays where it was from one
# question and one test to the next, as the mouse's does.
lit = None


def choose_by_keys(program, pick, shown):
    """Digits on every other answer, arrows and Return on the others. With the
    question in focus, a first Return only takes the focus to the lit answer, so
    that it is read out before it can be chosen."""
    global lit
    choose_by_keys.count = getattr(choose_by_keys, "count", 0) + 1
    if choose_by_keys.count % 2:
        xdotool("key", str(pick))
        return
    if lit is not None and lit > shown:
        lit = None
    keys = []
    while lit != pick:
        lit = 1 if lit is None else lit % shown + 1
        keys.append("Down")
    if not keys:
        before = program.question().name
        xdotool("key", "Return")
        answer = program.answers()[pick - 1]
        wait_for("the lit answer in focus after Return", lambda: focused(answer))
        if program.question() is None or program.question().name != before:
            raise Failure("Return on the question chose the lit answer unheard")
    xdotool("key", "--delay", 80, *keys, "Return")


DOUBLE_CLICK_PAUSE = 0.6  # seconds; Qt's double-click time is 0.4


def take_test(program, how, number, picks):
    """Starts the test of title `number`, answers it and returns the verdict text."""
    program.check_layer("catalogue")
    title = program.title(number)
    if how == "actions":
        press(title)
    elif how == "mouse":
        xdotool("mousemove", *centre(title), "click", 1)
    else:
        # The first arrow underlines the first title; a digit starts a test directly.
        keys = ["Down", "Return"] if number == 1 else [str(number)]
        xdotool("key", "--delay", 80, *keys)
    question = wait_for("the first question", lambda: program.question())
    program.check_layer("question")
    if not question.description.startswith("Вопрос 1 из "):
        raise Failure(f"the question's description tells no progress: {question.description!r}")
    name = question.name
    for pick in picks:
        answers = program.answers()
        if pick == "B":
            back = program.back()
            if back is None:
                raise Failure("no «← Назад» on the bus after an answer")
            if how == "actions":
                press(back)
            elif how == "mouse":
                time.sleep(DOUBLE_CLICK_PAUSE)
                xdotool("mousemove", *centre(back), "click", 1)
            else:
                xdotool("key", "BackSpace")
            name = next_question(program, name)
            continue
        if pick > len(answers):
            raise Failure(f"answer {pick} asked for; the bus shows {len(answers)} answers")
        if how == "actions":
            press(answers[pick - 1])
        elif how == "mouse":
            # Two clicks on one spot within the double-click time are one click,
            # as a user's would be; a user takes longer than that to read a question.
            time.sleep(DOUBLE_CLICK_PAUSE)
            xdotool("mousemove", *centre(answers[pick - 1]), "click", 1)
        else:
            choose_by_keys(program, pick, len(answers))
        name = next_question(program, name)
    view, text = wait_for("the verdict", program.verdict)
    program.check_layer("verdict")
    if not focused(view):
        raise Failure("the verdict view does not have the focus")
    return text


def back_to_catalogue(program, how):
    if how == "keys":
        xdotool("key", "Escape")
    elif how == "actions":
        press(program.first(role="menu item", name="Список тестов"))
    else:
        xdotool("mousemove", *centre(program.first(role="menu item", name="Тесты")), "click", 1)
        item = wait_for(
            "the menu item", lambda: program.first(role="menu item", name="Список тестов", shown=True)
        )
        xdotool("mousemove", *centre(item), "click", 1)
    wait_for("the catalogue", lambda: program.first(role="push button", name=TITLES[1], shown=True))


def help_boxes(program, how):
    """Each help box is read out as it opens and closes with Enter or Escape."""
    for item, words, key in (("Клавиши", "Backspace", "Return"),
                             ("О программе", "не ставят диагноз", "Escape")):
        take_events()
        if how == "actions":
            press(program.first(role="menu item", name=item))
        else:
            xdotool("key", "F1") if item == "Клавиши" else press(program.first(role="menu item", name=item))
        box = wait_for(f"the box «{item}»", lambda: next(
            (n for n in walk(program.app) if n.getRoleName() in ("dialog", "alert") and showing(n)
             and any(words in (c.name or "") for c in walk(n))), None))
        log(f"-- help: «{item}» read as {box.getRoleName()} '{box.name}'")
        xdotool("key", key)
        wait_for(f"the box «{item}» closed by {key}", lambda: not any(
            n.getRoleName() in ("dialog", "alert") and showing(n) for n in walk(program.app)))
    # With no window manager, nothing gives the window the focus back.
    xdotool("windowfocus", "--sync", program.window)
    program.check_layer("catalogue")


def scenario_runs(program, how):
    if how in ("actions", "keys"):
        help_boxes(program, how)
    for i, (number, picks, expected) in enumerate(CASES):
        if i:
            back_to_catalogue(program, how)
        log(f"-- {how}: title {number}, answers {picks}")
        verdict = take_test(program, how, number, picks)
        if verdict.strip("\n") != expected:
            raise Failure(f"title {number}, answers {picks}: verdict {verdict!r}, expected {expected!r}")


# ------------------------------------------------------------ held keys and focus events


def hold(key, seconds=1.5):
    xdotool("keydown", key)
    time.sleep(seconds)
    xdotool("keyup", key)
    time.sleep(0.3)
    pump_events()


def scenario_held(program):
    take_events()

    log("-- '1' held on the catalogue starts the first test and answers nothing")
    hold("1")
    first = wait_for("the first question", lambda: program.question()).name
    program.check_layer("question")
    if program.question().name != first or program.verdict():
        raise Failure("the held key went on to answer")
    focus_names = [name for kind, on, name in take_events() if kind.startswith("focus") or (kind.endswith("focused") and on)]
    log(f"   focus events: {focus_names}")
    if first not in focus_names:
        raise Failure(f"no focus event for the question '{first}'; seen {focus_names}")

    log("-- '1' held on the question answers once")
    hold("1")
    second = wait_for("the second question", lambda: program.question()).name
    if second == first or program.verdict():
        raise Failure(f"expected the second question, the bus shows '{second}'")

    log("-- Down, then Return held: one answer, the verdict")
    xdotool("key", "Down")
    answer_events = take_events()
    lit = [name for kind, on, name in answer_events if kind.endswith("focused") and on]
    log(f"   focus events: {lit}")
    if "Ответ за ноль" not in lit:
        raise Failure(f"Down did not move the accessible focus to the first answer; seen {lit}")
    hold("Return")
    view, text = wait_for("the verdict", program.verdict)
    if text.strip("\n") != LOW:
        raise Failure(f"verdict {text!r}, expected {LOW!r}: the held Return answered more than once?")
    verdict_events = take_events()
    log(f"   events at the verdict: {[e for e in verdict_events if 'focus' in e[0]]}")
    if not focused(view):
        raise Failure("the verdict view does not have the focus")

    log("-- Escape held shows the catalogue; the verdict is no longer showing")
    hold("Escape", 0.8)
    wait_for("the catalogue", lambda: program.first(role="push button", name=TITLES[1], shown=True))
    program.check_layer("catalogue")


def main():
    path, rundir, scenario = sys.argv[1:4]
    pyatspi.Registry.registerEventListener(on_event, "focus:", "object:state-changed:focused")
    program = None
    try:
        program = Program(path, rundir)
        description = program.frame.description
        log(f"window description: {description}")
        if "Enter" not in description or "\n" in description:
            raise Failure(f"the window's description does not say how to answer by keys: {description!r}")
        if scenario == "held":
            scenario_held(program)
        else:
            scenario_runs(program, scenario)
    except Failure as failure:
        print(f"FAIL [{scenario}]: {failure}", file=sys.stderr)
        return 1
    finally:
        if program is not None:
            program.stop()
    print(f"PASS [access {scenario}]")
    return 0


if __name__ == "__main__":
    sys.exit(main())
