#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright 2026 the kmconfig developers. All rights reserved.

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
module: settings_info
short_description: Read every KOVA-MAXI setting of a shop's KM.CNF
version_added: "2.8.0"
description:
  - Reads the 59 settings of a KOVA-MAXI installation with C(kmcnf show --json) on the managed
    host and returns them by name. Changes nothing, also while kmconfig has the settings open.
  - With I(history), also what the shop's system journal recorded of the settings file
    (C(kmcnf history --json)), who changed which setting when, from what to what.
options:
  path:
    description:
      - The shop's folder, which holds its settings file C(KM.CNF).
      - Required, unless I(file) is an absolute path.
    type: path
  file:
    description:
      - The settings file's name in the folder I(path), for a file of another name than
        C(KM.CNF); or an absolute path, without I(path).
    type: path
    default: KM.CNF
  history:
    description:
      - Also return I(history), the changes the shop's system journal recorded of this settings
        file, oldest first.
      - A user outside the groups C(adm) and C(systemd-journal) sees only the records of their
        own changes; become root (or a member of either group) for every user's.
      - A shop without a journal (a container, a chroot, no systemd-journald) has no records,
        so the list is empty there, and the task does not fail for it.
    type: bool
    default: false
  kmcnf:
    description:
      - The kmcnf program to run, a name looked up on the PATH or a path.
    type: str
    default: kmcnf
attributes:
  check_mode:
    description: Reads as in a normal run; it never writes.
    support: full
  diff_mode:
    description: Nothing to show; it never changes anything.
    support: none
  platform:
    description: Linux hosts with the kmconfig package installed.
    platforms: posix
    support: full
notes:
  - The managed host needs the kmconfig package (it brings kmcnf) and Python 3 for Ansible.
requirements:
  - kmcnf 2.8.0 or later on the managed host
seealso:
  - module: kova.maxi.settings
author:
  - the kmconfig developers (!UNKNOWN)
'''

EXAMPLES = r'''
- name: Read the shop's settings
  kova.maxi.settings_info:
    path: /srv/kova
  register: shop

- name: The new tax rate has reached the shop
  ansible.builtin.assert:
    that: shop.settings['tax-rate'] == '.0625'

- name: Who changed the tax rate, when, and from what
  kova.maxi.settings_info:
    path: /srv/kova
    history: true
  become: true
  register: recorded

- name: Each change of the tax rate, as the journal recorded it
  ansible.builtin.debug:
    msg: "{{ item.time }} {{ item.user }} ({{ item.program }}): {{ item.old }} -> {{ item.new }}"
  loop: >-
    {{ recorded.history | selectattr('setting', 'defined')
       | selectattr('setting', '==', 'tax-rate') }}
'''

RETURN = r'''
settings:
  description: Every setting of the file by name, in slot order, each value as stored.
  returned: success
  type: dict
  sample: {"category-1": "HARDWARE", "tax-rate": ".05", "letterhead": "YES"}
history:
  description:
    - With I(history), every record of the settings file in the shop's system journal, oldest
      first, as C(kmcnf history --json) gives it; empty where there is no journal or no record.
      A user outside C(adm) and C(systemd-journal) gets only the records of their own changes.
    - Each record has C(time) (ISO 8601 with the zone's offset), C(timestamp) (microseconds
      since 1970), C(host), C(user) and C(uid) (whom the journal vouches for), C(program)
      (C(kmcnf) or C(kmconfig)), C(kind) and C(message).
    - C(kind) is C(setting-changed) (with C(setting), C(slot), C(old), C(new) and C(changes),
      the number of settings that save changed), C(settings-reset), C(data-file-erased) (with
      C(data_file), C(erased) and, when not erased, C(problem)), C(clock-set) (with
      C(clock_before), C(clock_asked), C(clock_set) C(yes), C(partly) or C(no), and
      C(problem)), C(file-replaced) (with C(first_line), the replaced file's) or
      C(file-created).
    - C(reason) is there when the change was given one (the I(reason) of
      M(kova.maxi.settings)), C(requested_by) when it was made under sudo (C(SUDO_USER), which
      the journal does not vouch for).
  returned: when I(history) is true
  type: list
  elements: dict
  sample:
    - time: "2026-06-01T09:15:02+02:00"
      timestamp: 1780298102000000
      host: shop-east
      user: root
      uid: "0"
      program: kmcnf
      kind: setting-changed
      message: tax-rate changed from .05 to .07 in /srv/kova/KM.CNF (new rate from June)
      setting: tax-rate
      slot: 44
      old: ".05"
      new: ".07"
      changes: 1
      reason: new rate from June
      requested_by: alice
file:
  description: The settings file that was read.
  returned: always, but when I(path) or I(file) failed
  type: str
  sample: /srv/kova/KM.CNF
error:
  description: Why the settings could not be read.
  returned: failure
  type: dict
  contains:
    kind:
      description:
        - C(missing) there is no settings file (M(kova.maxi.settings) with I(create) starts
          one); C(not-settings) the file is not a settings file (M(kova.maxi.settings) with
          I(force) starts it afresh); C(failed) it could not be read, or with I(history) the
          shop's journal could not be.
        - C(no-folder) the folder I(path), or the folder of an absolute I(file), is not there
          or is no folder; C(usage) the options do not name a settings file; C(no-kmcnf) the
          program I(kmcnf) is not there.
      type: str
      sample: missing
    message:
      description: What went wrong.
      type: str
      sample: "/srv/kova/KM.CNF: no such file (kova.maxi.settings with create: true starts one)"
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kova.maxi.plugins.module_utils.kmcnf import (
    FILE_OPTIONS, fail, fail_as_reported, kmcnf_command, no_report, parse_report, run_kmcnf,
    settings_file)

# What would mend a file that cannot be read, by kmcnf's error kind.
HINTS = {
    'missing': 'kova.maxi.settings with create: true starts one',
    'not-settings': 'kova.maxi.settings with force: true starts it afresh',
}


def kmcnf_report(module, kmcnf, file, arguments):
    """kmcnf's JSON report of ARGUMENTS on FILE, or the task failed as kmcnf said."""
    command = [kmcnf, '-f', file] + arguments
    rc, out, err = run_kmcnf(module, command)
    report = parse_report(out)
    if report is None:
        no_report(module, command, rc, out, err, file)
    if rc != 0:
        fail_as_reported(module, report, HINTS, rc, file)
    return report


def main():
    argument_spec = dict(FILE_OPTIONS, history=dict(type='bool', default=False))
    module = AnsibleModule(argument_spec=argument_spec, supports_check_mode=True)
    file = settings_file(module)
    kmcnf = kmcnf_command(module)
    result = {'changed': False, 'file': file,
              'settings': kmcnf_report(module, kmcnf, file, ['show', '--json'])}
    if module.params['history']:
        history = kmcnf_report(module, kmcnf, file, ['history', '--json']).get('history')
        if not isinstance(history, list):
            fail(module, 'failed', 'kmcnf history gave no list of records', file=file)
        result['history'] = history
    module.exit_json(**result)


if __name__ == '__main__':
    main()
