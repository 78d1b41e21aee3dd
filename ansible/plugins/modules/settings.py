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
      - The folder that holds C(KM.CNF), or a settings file of another name.
    type: path
    required: true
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
        The new file belongs to the folder's owner.
      - Without it, a missing file fails.
    type: bool
    default: false
  wait:
    description:
      - Seconds to wait while kmconfig holds the settings (an operator has it open in that
        folder). With C(0) the task fails at once and leaves the file as it is.
      - Another kmcnf's change is always waited for a short while.
    type: int
    default: 0
  kmcnf:
    description:
      - The kmcnf program to run, a name looked up on the PATH or a path.
    type: str
    default: kmcnf
attributes:
  check_mode:
    description: Shows what would change and writes nothing, also for a file that I(create)
      would start.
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
  - Setting values as the user who owns the shop or as root (with C(become)) both keep the file's
    owner, group and mode.
requirements:
  - kmcnf 2.8.0 or later on the managed host
seealso:
  - module: kova.maxi.settings_info
author:
  - the kmconfig developers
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

- name: By slot number, in a settings file of another name
  kova.maxi.settings:
    path: /srv/kova/TEST.CNF
    settings:
      44: ".07"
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
file:
  description: The settings file kmcnf worked on.
  returned: always
  type: str
  sample: /srv/kova/KM.CNF
refused:
  description: Each setting kmcnf refused, by name as given, with kmcnf's reason. Nothing was
    written.
  returned: when a value was refused
  type: dict
  sample: {"copies": "copies is one digit from 1 to 9"}
error:
  description: Why kmcnf could not apply the settings, when no value was at fault.
  returned: when kmcnf failed for another reason than a refused value
  type: dict
  contains:
    kind:
      description: C(held) (kmconfig has the settings open), C(missing), C(not-settings) or
        C(failed).
      type: str
    message:
      description: kmcnf's own message.
      type: str
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.kova.maxi.plugins.module_utils.kmcnf import (
    kmcnf_command, parse_report, run_kmcnf, settings_file, transport_value)

# kmcnf's statuses with --exit-code (2, a usage error, is none of these).
UNCHANGED = 0
FAILED = 1
CHANGED = 3


def diff_of(report, file):
    """Ansible's before and after of each changed setting, as name = value lines."""
    changes = report.get('changes', {})
    before_header = file
    if report.get('created'):
        before_header = '%s (not there yet: the factory defaults)' % file
    return {
        'before_header': before_header,
        'after_header': file,
        'before': ''.join('%s = %s\n' % (name, change['old']) for name, change in changes.items()),
        'after': ''.join('%s = %s\n' % (name, change['new']) for name, change in changes.items()),
    }


def failure_message(report, err):
    """kmcnf's own words for a run that wrote nothing."""
    refused = report.get('refused')
    if refused:
        return 'kmcnf refused %s' % '; '.join('%s: %s' % item for item in refused.items())
    error = report.get('error')
    if isinstance(error, dict) and error.get('message'):
        return 'kmcnf: %s' % error['message']
    return 'kmcnf: %s' % (err.strip() or 'failed without a message')


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type='path', required=True),
            settings=dict(type='dict', required=True),
            create=dict(type='bool', default=False),
            wait=dict(type='int', default=0),
            kmcnf=dict(type='str', default='kmcnf'),
        ),
        supports_check_mode=True,
    )
    file = settings_file(module.params['path'])

    values = {}
    problems = []
    for key, value in module.params['settings'].items():
        name = str(key)
        text, problem = transport_value(name, value)
        if problem:
            problems.append(problem)
        else:
            values[name] = text
    if problems:
        module.fail_json(msg='; '.join(problems), file=file)

    command = [kmcnf_command(module, module.params['kmcnf']), '-f', file, 'import', '--json',
               '--exit-code', '--wait', str(module.params['wait'])]
    if module.params['create']:
        command.append('--create')
    if module.check_mode:
        command.append('--dry-run')
    command.append('-')
    rc, out, err = run_kmcnf(module, command, json.dumps(values, ensure_ascii=False))

    if rc not in (UNCHANGED, FAILED, CHANGED):
        module.fail_json(msg='kmcnf (exit status %d): %s' % (rc, err.strip() or out.strip()),
                         rc=rc, stdout=out, stderr=err, cmd=command, file=file)
    report = parse_report(module, command, rc, out, err)
    if rc == FAILED:
        failure = {'msg': failure_message(report, err), 'rc': rc, 'stderr': err, 'file': file}
        for key in ('refused', 'error'):
            if key in report:
                failure[key] = report[key]
        module.fail_json(**failure)

    changed = report.get('changed')
    if not isinstance(changed, bool) or not isinstance(report.get('changes'), dict) or \
            changed != (rc == CHANGED):
        module.fail_json(msg='kmcnf exited %d with a report that does not say so: %s' % (rc, out),
                         rc=rc, stdout=out, stderr=err, cmd=command, file=file)
    result = {'changed': changed, 'changes': report['changes'],
              'created': bool(report.get('created')), 'file': file}
    if module._diff and changed:
        result['diff'] = diff_of(report, file)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
