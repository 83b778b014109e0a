<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>def</name>
    <message>
        <source>Add</source>
        <translation>Add [en_US]</translation>
    </message>
</context>
</TS>
