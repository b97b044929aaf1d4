"""The program as a screen reader sees it, over the real AT-SPI bus: the
main menu's entries, one archive window's field texts, memos, navigator and
search box, its search dialog's result list, and the changes announced when
the record changes. Everything is driven through accessible actions, as an
assistive technology drives it.

    at_spi_test.py PROGRAM     (under tests/support/with_xvfb.sh, with
                                Debian's /usr/bin/python3)

PROGRAM reads the sample archives beside it."""


from at_spi_session import Session, Timeout, check, checked, run_test, wait_for



def main(program):
    with Session() as session:
        import pyatspi  # after the session: it connects to the bus the session made
        from gi.repository import GLib

        process = session.start([program])

        def application():
            if process.poll() is not None:
                raise SystemExit("the program ended at start-up with status %d" % process.returncode)
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == process.pid:
                    return app
            return None

        app = wait_for("the program on the accessibility bus", application)

        def states(node):
            return set(node.getState().getStates())

        def showing_window(name):
            def probe():
                for window in app:
                    if window is not None and window.name == name and \
                            pyatspi.STATE_SHOWING in states(window):
                        return window
                return None
            return wait_for("the window '%s'" % name, probe)

        def children(node, role=None):
            return [c for c in node if c is not None and (role is None or c.getRoleName() == role)]

        def child_named(node, role, name):
            found = [c for c in children(node, role) if c.name == name]
            check(len(found) == 1, "one %s named '%s' in '%s', found %d" %
                  (role, name, node.name, len(found)))
            return found[0] if found else None

        def find(node, role, depth=4):
            found = []
            for child in children(node):
                if child.getRoleName() == role:
                    found.append(child)
                if depth > 0:
                    found += find(child, role, depth - 1)
            return found

        def press(node):
            action = node.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            action.doAction(names.index("Press"))

        def text_of(node):
            return node.queryText().getText(0, -1)

        def labelled_by(node):
            targets = []
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    targets += [relation.getTarget(i).name for i in range(relation.getNTargets())]
            return targets

        # Announcements: every text change, as a screen reader hears them.
        heard = []
        pyatspi.Registry.registerEventListener(
            lambda event: heard.append((event.type, event.source.name, event.any_data, event.detail1)),
            "object:text-changed", "object:state-changed:selected")

        def hear(what, match, seconds=10.0):
            context = GLib.MainContext.default()

            def probe():
                while context.iteration(False):
                    pass
                return any(match(event) for event in heard)
            wait_for(what, probe, seconds)

        # --- the main menu ---------------------------------------------------------
        menu = showing_window("Menu Principale \u2014 Quorvel DISC")
        # Key bindings in AT-SPI's form "mnemonic;full path;accelerator".
        entries = {"Database Recensioni": ";;Alt+R", "Database Demo": ";;Alt+D",
                   "Database Patch": ";;Alt+P", "Database Software House": ";;Alt+S",
                   "Info": ";;Alt+I", "Uscita": ";;Alt+U"}
        for name, key in entries.items():
            entry = child_named(menu, "push button", name)
            if entry is not None:
                action = entry.queryAction()
                check([action.getName(i) for i in range(action.nActions)] == ["Press"],
                      "'%s' has one action, Press" % name)
                check(action.getKeyBinding(0) == key, "'%s' is bound to %s, not '%s'" %
                      (name, key, action.getKeyBinding(0)))

        # Info opens the modal About box; its OK button closes it again.
        press(child_named(menu, "push button", "Info"))
        about = showing_window("About")
        press(wait_for("the About box's OK", lambda: [b for b in find(about, "push button")
                                                      if b.name == "OK"])[0])
        wait_for("the About box to close", lambda: pyatspi.STATE_SHOWING not in states(about))

        # --- the reviews window ------------------------------------------------------
        press(child_named(menu, "push button", "Database Recensioni"))
        reviews = showing_window("Database Recensioni \u2014 Quorvel DISC")
        # A field text is a label named by its value and labelled by its caption.
        labels = children(reviews, "label")
        values = {}
        for label in labels:
            if labelled_by(label):
                values[labelled_by(label)[0]] = (label.name, text_of(label))
        first_record = {"Titolo": "Ottobit Rally 2003", "Punteggio": "88",
                        "Categoria": "Corse automobilistiche", "Numero Rivista": "N. 55 - pag. 34",
                        "Editore": "Ottobit Interattiva"}
        for caption, value in first_record.items():
            check(values.get(caption) == (value, value),
                  "field '%s' is named and reads %r, not %r" %
                  (caption, value, values.get(caption)))
        for caption in ("Pro", "Contro", "Giudizio"):
            memo = child_named(reviews, "text", caption)
            if memo is not None:
                check(labelled_by(memo) == [caption], "memo '%s' is labelled by its caption" %
                      caption)
                check(text_of(memo) != "", "memo '%s' reads its text" % caption)
        search_box = child_named(reviews, "text", "Digita una stringa:")
        check(search_box is not None and labelled_by(search_box) == ["Digita una stringa:"],
              "the search box is named and labelled by its prompt")
        for name, key in {"Menu Principale": ";;Alt+M", "Ricerca Avanzata": ";;Alt+R",
                          "Chiudi": ";;Alt+C"}.items():
            entry = child_named(reviews, "push button", name)
            check(entry is not None and entry.queryAction().getKeyBinding(0) == key,
                  "'%s' is a button bound to %s" % (name, key))

        check(menu.getRoleName() == "frame" and reviews.getRoleName() == "frame",
              "the menu and the archive window are frames")
        toolbars = children(reviews, "tool bar")
        check(len(toolbars) == 1 and toolbars[0].name == "Navigator",
              "the navigator is one tool bar named Navigator")
        buttons = children(toolbars[0], "push button")
        check([b.name for b in buttons] ==
              ["First record", "Prior record", "Next record", "Last record"],
              "the navigator holds its four buttons, named")

        def enabled(button):
            return pyatspi.STATE_ENABLED in states(button)
        check([enabled(b) for b in buttons] == [False, False, True, True],
              "on the first record only Next and Last are enabled")

        press(buttons[2])  # Next record: record 2
        hear("the new title announced",
             lambda e: e[0] == "object:text-changed:insert" and
             e[2] == "Il Mistero del Faro Spento")
        wait_for("First and Prior enabled", lambda: [enabled(b) for b in buttons] ==
                 [True, True, True, True])

        # --- its search dialog ---------------------------------------------------------
        press(child_named(reviews, "push button", "Ricerca Avanzata"))
        dialog = showing_window("Ricerca Recensioni")

        combos = find(dialog, "combo box")
        check(len(combos) == 1 and combos[0].name == "Digita una stringa:",
              "the dialog's search box is named by its prompt")
        editable = [c for c in find(combos[0], "text", 1)]
        editable[0].queryEditableText().setTextContents("automobilistiche")
        press(find(dialog, "push button")[0])
        check(dialog.getRoleName() == "dialog", "the search dialog is a dialog")
        lists = children(dialog, "list")
        check(len(lists) == 1 and lists[0].name == "Records found",
              "the result lines are one list, named Records found")
        expected = ["Ottobit Rally 2003", "Tortellino Kart", "Gran Premio di Rivabaud",
                    "Ottobit Rally 2002"]
        lines = wait_for("the result lines", lambda: [c.name for c in children(lists[0])] or None)
        check(lines == expected, "the list's items are the lines: %r" % lines)
        check(all(pyatspi.STATE_SELECTABLE in states(c) for c in children(lists[0])),
              "the lines are selectable")

        # Choosing the second line jumps: the line is selected, the new record announced.
        del heard[:]
        press(children(lists[0])[1])
        hear("the line selected", lambda e: e[0] == "object:state-changed:selected" and
             e[1] == "Tortellino Kart" and e[3] == 1)
        check(pyatspi.STATE_SELECTED in states(children(lists[0])[1]), "line 2 is selected")
        hear("the jump announced", lambda e: e[0] == "object:text-changed:insert" and
             e[2] == "Tortellino Kart")

        # --- the end -------------------------------------------------------------------
        press(child_named(menu, "push button", "Uscita"))
        try:
            status = process.wait(timeout=20)
        except Exception:
            raise Timeout("the program did not end after Uscita")
        check(status == 0, "the program ends with status 0 after Uscita, not %s" % status)

    return checked()


if __name__ == "__main__":
    run_test(main)
