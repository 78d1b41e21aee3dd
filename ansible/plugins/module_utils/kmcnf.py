# -*- coding: utf-8 -*-
# Copyright 2026 the kmconfig developers. All rights reserved.
"""Running kmcnf on the managed host for the kova.maxi modules.

kmcnf decides everything about the settings: their names, what a value may
be, how it is stored, whether the file may be written. The modules only carry
values to it and its JSON report back, so a rule lives in one place.
"""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import json
import os


# The file kmconfig and KM use in their folder.
SETTINGS_FILE = 'KM.CNF'


def settings_file(path):
    """The settings file that PATH names: KM.CNF in a folder, else PATH itself."""
    if os.path.isdir(path):
        return os.path.join(path, SETTINGS_FILE)
    return path


def kmcnf_command(module, program):
    """The kmcnf to run: a program name is looked up on the PATH, a path is taken as given."""
    if os.sep in program:
        return program
    return module.get_bin_path(program, required=True)


def transport_value(name, value):
    """VALUE as the text kmcnf is to see, or None and a message when YAML made something else.

    YAML turns unquoted .05 into 0.05 and 07 into 7 before the module sees
    them. A string is what the shop wrote and passes unchanged; a boolean is
    YES or NO; an integer is its digits. A number with a fraction cannot be
    told back into the text that was meant, so it is refused.
    """
    if isinstance(value, bool):
        return ('YES' if value else 'NO'), None
    if isinstance(value, int):
        return str(value), None
    if isinstance(value, float):
        return None, ('%s: YAML read %r as a number with a fraction, and its text may not be '
                      'what was written (.05 is read as 0.05, 1.50 as 1.5); put the value in '
                      'quotes, as in %s: ".05"' % (name, value, name))
    # Strings pass as they are; null, lists and dictionaries too, and kmcnf
    # names them as values it does not take.
    return value, None


def run_kmcnf(module, command, data=None):
    """Runs kmcnf with the argument list COMMAND (no shell), DATA on its standard input."""
    kwargs = {'check_rc': False, 'expand_user_and_vars': False}
    if data is not None:
        kwargs['data'] = data
        kwargs['binary_data'] = True
    return module.run_command(command, **kwargs)


def parse_report(module, command, rc, out, err):
    """kmcnf's JSON report on standard output, or the module fails saying what came instead."""
    try:
        report = json.loads(out)
    except ValueError:
        report = None
    if not isinstance(report, dict):
        module.fail_json(msg='kmcnf gave no JSON report (exit status %d): %s'
                         % (rc, (err or out).strip() or 'no output'),
                         rc=rc, stdout=out, stderr=err, cmd=command)
    return report
