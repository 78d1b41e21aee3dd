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
'''

RETURN = r'''
settings:
  description: Every setting of the file by name, in slot order, each value as stored.
  returned: success
  type: dict
  sample: {"category-1": "HARDWARE", "tax-rate": ".05", "letterhead": "YES"}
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
          I(force) starts it afresh); C(failed) it could not be read.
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
    FILE_OPTIONS, fail_as_reported, kmcnf_command, no_report, parse_report, run_kmcnf,
    settings_file)

# What would mend a file that cannot be read, by kmcnf's error kind.
HINTS = {
    'missing': 'kova.maxi.settings with create: true starts one',
    'not-settings': 'kova.maxi.settings with force: true starts it afresh',
}


def main():
    module = AnsibleModule(argument_spec=FILE_OPTIONS, supports_check_mode=True)
    file = settings_file(module)
    command = [kmcnf_command(module), '-f', file, 'show', '--json']
    rc, out, err = run_kmcnf(module, command)
    report = parse_report(out)
    if report is None:
        no_report(module, command, rc, out, err, file)
    if rc != 0:
        fail_as_reported(module, report, HINTS, rc, file)
    module.exit_json(changed=False, settings=report, file=file)


if __name__ == '__main__':
    main()
