# -*- coding: utf-8 -*-
# Copyright 2026 the kmconfig developers. All rights reserved.
"""Running kmcnf on the managed host for the kova.maxi modules.

kmcnf decides everything about the settings: their names, what a value may
be, how it is stored, whether the file may be written. The modules only carry
values to it and its JSON report back, so a rule lives in one place. What
they say is in their own words: a failure names the module's options (wait,
create, force), never kmcnf's flags.
"""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import errno
import json
import os
import stat


# The file kmconfig and KM use in their folder.
SETTINGS_FILE = 'KM.CNF'

# The options both modules take to find the settings file and kmcnf, for
# their argument_spec.
FILE_OPTIONS = dict(
    path=dict(type='path'),
    file=dict(type='path', default=SETTINGS_FILE),
    kmcnf=dict(type='str', default='kmcnf'),
)


def fail(module, kind, message, **result):
    """Ends the task as failed: MESSAGE as msg and as the error of kind KIND."""
    module.fail_json(msg=message, error={'kind': kind, 'message': message}, **result)


def folder_problem(folder):
    """Why FOLDER is not a folder to work in, or None when it is one."""
    try:
        found = os.stat(folder)
    except OSError as error:
        if error.errno in (errno.ENOENT, errno.ENOTDIR):
            return 'no such folder'
        return 'cannot be reached: %s' % error.strerror
    if not stat.S_ISDIR(found.st_mode):
        return 'not a folder'
    return None


def settings_file(module):
    """The settings file the task names: FILE in the folder PATH, or FILE alone when absolute.

    The folder must be there: nothing is ever made in its place, so that a
    mistyped folder fails rather than leaving a stray file beside the shop.
    """
    folder = module.params['path']
    name = module.params['file']
    if os.path.isabs(name):
        if folder is not None:
            fail(module, 'usage', 'file: %s is a path of its own; leave path out, or give '
                 'file as a name in the folder path (%s)' % (name, folder))
        file = name
        problem = folder_problem(os.path.dirname(name))
        if problem:
            fail(module, 'no-folder', 'file: %s: %s %s; nothing made'
                 % (name, problem, os.path.dirname(name)))
    else:
        if folder is None:
            fail(module, 'usage', "path: the shop's folder is needed (or an absolute path as "
                 'file)')
        if os.sep in name.rstrip(os.sep):
            fail(module, 'usage', 'file: %s is a name in the folder path, without a /; an '
                 'absolute path names a file anywhere' % name)
        file = os.path.join(folder, name)
        problem = folder_problem(folder)
        if problem == 'not a folder':
            fail(module, 'no-folder', "path: %s is a file, not the shop's folder; give the "
                 'folder as path and the file as file (path: %s, file: %s)'
                 % (folder, os.path.dirname(folder) or '.', os.path.basename(folder)))
        if problem:
            fail(module, 'no-folder', 'path: %s: %s; nothing made' % (folder, problem))
    if name.endswith(os.sep) or os.path.isdir(file):
        fail(module, 'usage', 'file: %s names a folder; file names the settings file in the '
             "shop's folder path (by default %s)" % (name, SETTINGS_FILE))
    return file


def kmcnf_command(module):
    """The kmcnf to run: a program name is looked up on the PATH, a path is taken as given."""
    program = module.params['kmcnf']
    if os.sep in program:
        if not (os.path.isfile(program) and os.access(program, os.X_OK)):
            fail(module, 'no-kmcnf', 'kmcnf not found at %s (no program there to run)' % program)
        return program
    found = module.get_bin_path(program)
    if found is None:
        fail(module, 'no-kmcnf', 'kmcnf not found at any folder of the PATH (%s) of the managed '
             'host; the kmconfig package installs it, or the option kmcnf names where it is'
             % os.environ.get('PATH', ''))
    return found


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


def parse_report(out):
    """kmcnf's JSON report on standard output, or None when there is none."""
    try:
        report = json.loads(out)
    except ValueError:
        return None
    return report if isinstance(report, dict) else None


def no_report(module, command, rc, out, err, file):
    """Fails the task for a kmcnf that gave no JSON report, saying what came instead."""
    text = (err or out).strip()
    if text.startswith('kmcnf: '):
        text = text[len('kmcnf: '):]
    fail(module, 'failed', 'kmcnf gave no report (exit status %d): %s' % (rc, text or 'no output'),
         rc=rc, stdout=out, stderr=err, cmd=command, file=file)


def fail_as_reported(module, report, hints, rc, file):
    """Fails the task with kmcnf's error of REPORT, in the module's words.

    kmcnf's message says what is wrong; HINTS, by error kind, adds which of
    the module's options would have helped. The message is kmcnf's, so msg
    says so, once.
    """
    error = report.get('error')
    if not isinstance(error, dict) or not error.get('message'):
        error = {'kind': 'failed', 'message': 'failed without a message'}
    kind = error.get('kind') or 'failed'
    message = error['message']
    if hints.get(kind):
        message = '%s (%s)' % (message, hints[kind])
    module.fail_json(msg='kmcnf: %s' % message, error={'kind': kind, 'message': message},
                     rc=rc, file=file)
