<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen (Dialog)</translation>
    </message>
</context>
<context>
    <name>def</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>Abgebrochen (Warteschlange)</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>Abgebrochen (Zeit)</translation>
    </message>
</context>
</TS>
