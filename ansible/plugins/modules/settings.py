#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright 2026 the kmconfig developers. All rights reserved.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
module: settings
short_description: Set KOVA-MAXI settings in a shop's KM.CNF
version_added: "2.8.0"
description:
  - Sets some or all of the 59 settings of a KOVA-MAXI installation, kept in C(KM.CNF), by
    running C(kmcnf import) on the managed host with the settings as one JSON object.
  - kmcnf decides everything about the settings (their names, which values they take, how a
    value is stored) and whether the file may be written now. Either every setting given is
    written or none is, and an unchanged file is not rewritten.
  - The module holds no setting rule of its own. It only carries the values across, in the
    text the shop meant (see the I(settings) option).
options:
  path:
    description:
      - The shop's folder, which holds its settings file C(KM.CNF). It must be there and be a
        folder; the task makes none, also with I(create).
      - Required, unless I(file) is an absolute path.
    type: path
  file:
    description:
      - The settings file's name in the folder I(path), for a file of another name than
        C(KM.CNF); or an absolute path, without I(path), whose folder must be there.
    type: path
    default: KM.CNF
  settings:
    description:
      - The settings to set, by name (C(tax-rate)) or by slot number (C(44)), with their
        values. C(kmcnf names) on a shop lists the names and the form of each value.
      - A string is passed unchanged, C(true) and C(false) as C(YES) and C(NO), an integer as
        its digits. A number with a fraction is refused, because YAML has already turned the
        text into a number (C(.05) into C(0.05)); quote it.
      - Quote every value whose text matters, such as C(tax-rate) C(".05") or
        C(starting-line) C("07"); YAML reads C(07) as the number C(7), and C(010) as C(8).
    type: dict
    required: true
  create:
    description:
      - Start a missing settings file from the factory defaults and set I(settings) in it.
        The new file belongs to the folder's owner. The folder must be there.
      - Without it, a missing file fails.
    type: bool
    default: false
  force:
    description:
      - Start a settings file that is not one (its first line is not the signature, or it is
        far too large) afresh, as the factory defaults with I(settings) set in them. The
        result says C(replaced).
      - Without it, such a file fails and is left as it is.
    type: bool
    default: false
  backup:
    description:
      - Keep the old file beside the new one before the task changes it, as
        C(KM.CNF.PID.YYYY-MM-DD@HH:MM:SS~) (the name Ansible gives its own backups), with the
        old file's bytes, owner, group and mode; the result's I(backup_file) names it. kmcnf
        makes the copy in the shop's folder while it holds the settings lock, just before it
        writes.
      - Nothing is kept when nothing changes, in check mode, or for a file that I(create)
        starts. With I(force), the file that was not a settings file is the one kept.
    type: bool
    default: false
  wait:
    description:
      - Seconds to wait while kmconfig holds the settings (an operator has it open in that
        folder). With C(0) the task fails at once and leaves the file as it is.
      - Another kmcnf's change is always waited for a short while.
    type: int
    default: 0
  reason:
    description:
      - Why the settings change, such as a ticket or the new rate's date. The shop's system
        journal keeps it as C(KM_REASON) beside each setting the task changed, with the old and
        new value; C(kmcnf history) and M(kova.maxi.settings_info) with I(history) show it.
      - Recorded only with a change that was written, so never in check mode, nor when nothing
        changed or the task failed.
    type: str
  kmcnf:
    description:
      - The kmcnf program to run, a name looked up on the PATH or a path.
    type: str
    default: kmcnf
attributes:
  check_mode:
    description: Shows what would change and writes nothing, also for a file that I(create)
      would start. kmcnf looks at the settings lock as the run would, without taking it, so
      that a shop where kmconfig holds the settings fails as its run would (after waiting for
      it as I(wait) says).
    support: full
  diff_mode:
    description: Shows each changed setting before and after, as C(name = value) lines.
    support: full
  platform:
    description: Linux hosts with the kmconfig package installed.
    platforms: posix
    support: full
notes:
  - The managed host needs the kmconfig package (it brings kmcnf) and Python 3 for Ansible;
    nothing else.
  - Every change written is recorded in the shop's system journal (systemd-journald), if it has
    one, by kmcnf itself, with the file, each setting's old and new value, the user the journal
    vouches for, C(SUDO_USER) as C(KM_REQUESTED_BY) under sudo, and I(reason). The module does
    not see the play's or the task's name; give it in I(reason) where it matters.
  - Setting values as the user who owns the shop or as root (with C(become)) both keep the file's
    owner, group and mode.
requirements:
  - kmcnf 2.8.0 or later on the managed host
seealso:
  - module: kova.maxi.settings_info
author:
  - the kmconfig developers (!UNKNOWN)
'''

EXAMPLES = r'''
- name: The shop's settings, from its JSON file kept beside the playbook
  kova.maxi.settings:
    path: /srv/kova
    settings: "{{ lookup('file', 'shops/' + inventory_hostname + '.json') | from_json }}"
    create: true
    wait: 60
  become: true

- name: A new tax rate from the first of the month; quoted, so that the text stays .0625
  kova.maxi.settings:
    path: /srv/kova
    settings:
      tax-rate: ".0625"
      tax-category-3: true
      copies: 2

- name: By slot number, in a settings file of another name in the shop's folder
  kova.maxi.settings:
    path: /srv/kova
    file: TEST.CNF
    settings:
      44: ".07"

- name: A new shop, whose folder ansible.builtin.file made; its KM.CNF from the factory defaults
  kova.maxi.settings:
    path: /srv/kova
    settings:
      heading-1: "EAST BUILDING SUPPLIES"
    create: true
  become: true

- name: A change the shop's journal records with its reason, the old file kept beside the new one
  kova.maxi.settings:
    path: /srv/kova
    settings:
      tax-rate: ".07"
    reason: "new rate from 1 June (ticket 4711)"
    backup: true
  become: true
  register: taxed

- name: Where the old file is
  ansible.builtin.debug:
    msg: "{{ taxed.backup_file | default('nothing changed, nothing kept') }}"

- name: A shop whose KM.CNF is not a settings file, started afresh, the old file kept
  kova.maxi.settings:
    path: /srv/kova
    settings: "{{ lookup('file', 'shops/' + inventory_hostname + '.json') | from_json }}"
    force: true
    backup: true
  become: true
'''

RETURN = r'''
changed:
  description: Whether the file was changed or created (in check mode, whether it would be).
  returned: success
  type: bool
  sample: true
changes:
  description: Each setting that changed, by name, with its old and new value as stored.
    Empty when nothing changed.
  returned: success
  type: dict
  sample: {"tax-rate": {"old": ".05", "new": ".0625"}}
created:
  description: Whether the file was missing and started from the factory defaults.
  returned: success
  type: bool
  sample: false
replaced:
  description: Whether the file was not a settings file and started afresh from the factory
    defaults (I(force)).
  returned: success
  type: bool
  sample: false
backup_file:
  description: The copy of the old file that I(backup) kept, beside the settings file.
  returned: when I(backup) is true and the file was changed (not in check mode)
  type: str
  sample: /srv/kova/KM.CNF.12345.2027-01-01@10:15:00~
file:
  description: The settings file kmcnf worked on.
  returned: always, but when I(path) or I(file) failed
  type: str
  sample: /srv/kova/KM.CNF
refused:
  description: Each setting kmcnf refused, by name as given, with kmcnf's reason. Nothing was
    written.
  returned: when a value was refused
  type: dict
  sample: {"copies": "copies is one digit from 1 to 9"}
error:
  description: Why the settings were not applied, when no value was at fault.
  returned: when the task failed for another reason than a refused value
  type: dict
  contains:
    kind:
      description:
        - C(held) kmconfig, or another change that did not end, holds the settings (I(wait));
          C(missing) there is no settings file (I(create)); C(not-settings) the file is not a
          settings file (I(force)); C(failed) it could not be read, locked, backed up
          (I(backup)) or written.
        - C(no-folder) the folder I(path), or the folder of an absolute I(file), is not there
          or is no folder; C(usage) the options do not name a settings file; C(no-kmcnf) the
          program I(kmcnf) is not there.
      type: str
      sample: held
    message:
      description: What went wrong, naming the option that would help.
      type: str
      sample: "/srv/kova/KM.CNF: kmconfig is editing these settings; nothing written
        (wait: SECONDS waits for it)"
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kova.maxi.plugins.module_utils.kmcnf import (
    FILE_OPTIONS, fail, fail_as_reported, kmcnf_command, no_report, parse_report, run_kmcnf,
    settings_file, transport_value)

# kmcnf's statuses with --exit-code.
UNCHANGED = 0
FAILED = 1
USAGE = 2
CHANGED = 3


class KmcnfOption:
    """An option of the module that kmcnf import takes as a flag.

    A boolean option adds its flag when true; any other its flag and the
    value, unless it is not given. When the option is off (false, 0) and
    kmcnf fails with the error kind that it remedies, the failure says so in
    the option's words.
    """

    def __init__(self, name, declared, flag, remedies=None, hint=None):
        self.name = name
        self.declared = declared  # its entry in the argument_spec
        self.flag = flag
        self.remedies = remedies
        self.hint = hint

    def arguments(self, value):
        if self.declared['type'] == 'bool':
            return [self.flag] if value else []
        if value is None:
            return []
        return [self.flag, str(value)]


# The module's options that kmcnf import takes, in the order of its command line.
KMCNF_OPTIONS = (
    KmcnfOption('wait', dict(type='int', default=0), '--wait',
                'held', 'wait: SECONDS waits for it'),
    KmcnfOption('create', dict(type='bool', default=False), '--create',
                'missing', 'create: true starts one from the factory defaults'),
    KmcnfOption('force', dict(type='bool', default=False), '--force',
                'not-settings', 'force: true starts it afresh from the factory defaults'),
    KmcnfOption('backup', dict(type='bool', default=False), '--backup'),
    KmcnfOption('reason', dict(type='str'), '--reason'),
)


def diff_of(report, file):
    """Ansible's before and after of each changed setting, as name = value lines."""
    changes = report.get('changes', {})
    before_header = file
    if report.get('created'):
        before_header = '%s (not there yet: the factory defaults)' % file
    elif report.get('replaced'):
        before_header = '%s (not a settings file: the factory defaults)' % file
    return {
        'before_header': before_header,
        'after_header': file,
        'before': ''.join('%s = %s\n' % (name, change['old']) for name, change in changes.items()),
        'after': ''.join('%s = %s\n' % (name, change['new']) for name, change in changes.items()),
    }


def main():
    argument_spec = dict(FILE_OPTIONS, settings=dict(type='dict', required=True))
    for option in KMCNF_OPTIONS:
        argument_spec[option.name] = option.declared
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    params = module.params
    if params['wait'] < 0:
        fail(module, 'usage', 'wait: a number of seconds, 0 or more, not %d' % params['wait'])
    file = settings_file(module)

    values = {}
    problems = []
    for key, value in params['settings'].items():
        name = str(key)
        text, problem = transport_value(name, value)
        if problem:
            problems.append(problem)
        else:
            values[name] = text
    if problems:
        module.fail_json(msg='; '.join(problems), file=file)

    command = [kmcnf_command(module), '-f', file, 'import', '--json', '--exit-code']
    for option in KMCNF_OPTIONS:
        command += option.arguments(params[option.name])
    if module.check_mode:
        command.append('--dry-run')
    command.append('-')
    rc, out, err = run_kmcnf(module, command, json.dumps(values, ensure_ascii=False))

    report = parse_report(out)
    if rc not in (UNCHANGED, FAILED, USAGE, CHANGED) or report is None:
        no_report(module, command, rc, out, err, file)
    if rc in (FAILED, USAGE):
        refused = report.get('refused')
        if refused:
            reasons = '; '.join('%s: %s' % item for item in refused.items())
            module.fail_json(msg='kmcnf refused %s' % reasons, refused=refused, rc=rc, file=file)
        hints = dict((option.remedies, option.hint) for option in KMCNF_OPTIONS
                     if option.remedies and not params[option.name])
        fail_as_reported(module, report, hints, rc, file)

    changed = report.get('changed')
    if not isinstance(changed, bool) or not isinstance(report.get('changes'), dict) or \
            changed != (rc == CHANGED):
        fail(module, 'failed', 'kmcnf exited %d with a report that does not say so: %s'
             % (rc, out), rc=rc, stdout=out, stderr=err, cmd=command, file=file)
    result = {'changed': changed, 'changes': report['changes'],
              'created': bool(report.get('created')), 'replaced': bool(report.get('replaced')),
              'file': file}
    if report.get('backup_file'):
        result['backup_file'] = report['backup_file']
    if module._diff and changed:
        result['diff'] = diff_of(report, file)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
