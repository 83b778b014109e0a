<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>def</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
</TS>
