<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_US">
<context>
    <name>url</name>
    <message>
        <source>&lt;a href=&quot;https://www.brantel.com&quot;&gt;www.brantel.com&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;https://www.brantel.com&quot;&gt;www.brantel.com&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>def</name>
    <message>
        <source>2D Views</source>
        <translation>2D-виды</translation>
    </message>
    <message>
        <source>3D Views</source>
        <translation>3D-виды</translation>
    </message>
    <message>
        <source>About Tessaro</source>
        <translation>О программе Tessaro</translation>
    </message>
    <message>
        <source>Actual</source>
        <translation>Фактически</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Add to queue from local file</source>
        <translation>Добавить в очередь из локального файла</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>Добавить модель</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>Добавить примечания</translation>
    </message>
    <message>
        <source>Nothing was moved: this layout would leave fewer models on the tray than stand on it now.</source>
        <translation>Ничего не перемещено: при такой раскладке на лотке останется меньше моделей, чем сейчас.</translation>
    </message>
    <message>
        <source>Send to Printer</source>
        <translation>Отправить на принтер</translation>
    </message>
    <message>
        <source>Add tray</source>
        <translation>Добавить лоток</translation>
    </message>
    <message>
        <source>All Models</source>
        <translation>Все модели</translation>
    </message>
    <message>
        <source>Defect Detection</source>
        <translation>Обнаружение дефектов</translation>
    </message>
    <message>
        <source>Tessaro</source>
        <translation>Tessaro</translation>
    </message>
    <message>
        <source>Copyright © Brantel. All rights reserved.</source>
        <translation>© Brantel. Все права защищены.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Apply Configuration</source>
        <translation>Применить конфигурацию</translation>
    </message>
    <message>
        <source>Array</source>
        <translation>Массив</translation>
    </message>
    <message>
        <source>Assembled</source>
        <translation>Собрано</translation>
    </message>
    <message>
        <source>AssignIP</source>
        <translation>Назначить IP</translation>
    </message>
    <message>
        <source>Auto check newly-imported model</source>
        <translation>Автоматически проверять новые импортированные модели</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>Автоматически размещать новые импортированные модели</translation>
    </message>
    <message>
        <source>Auto Layout</source>
        <translation>Авторазмещение</translation>
    </message>
    <message>
        <source>Only Layout Selected Model</source>
        <translation>Размещать только выбранную модель</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Вид сзади</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Биты</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Черный</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Вид снизу</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Коробка</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cancel Default</source>
        <translation>Отменить по умолчанию</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Сантиметры</translation>
    </message>
    <message>
        <source>ChangeLogs</source>
        <translation>Журнал изменений</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Проверять обновления при запуске</translation>
    </message>
    <message>
        <source>Checking for Updates...</source>
        <translation>Проверка обновлений...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>Очистить список последних файлов</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Default color</source>
        <translation>Цвет по умолчанию</translation>
    </message>
    <message>
        <source>Colorful Line</source>
        <translation>Цветная линия</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>Конус</translation>
    </message>
    <message>
        <source>Configure Shortcuts</source>
        <translation>Настроить сочетания клавиш</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>Connect Printer</source>
        <translation>Подключить принтер</translation>
    </message>
    <message>
        <source>Cooling</source>
        <translation>Охлаждение</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Количество</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Create Part</source>
        <translation>Создать деталь</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>Параллелепипед</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Пользовательский</translation>
    </message>
    <message>
        <source>Cyan</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Цилиндр</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>День</translation>
    </message>
    <message>
        <source>Decimal Places</source>
        <translation>Знаков после запятой</translation>
    </message>
    <message>
        <source>0.x(1 decimal place)</source>
        <translation>0.x (1 знак после запятой)</translation>
    </message>
    <message>
        <source>0.xx(2 decimal places)</source>
        <translation>0.xx (2 знака после запятой)</translation>
    </message>
    <message>
        <source>0.xxx(3 decimal places)</source>
        <translation>0.xxx (3 знака после запятой)</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>Плотность</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Disassembled</source>
        <translation>Разобрано</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Отображение</translation>
    </message>
    <message>
        <source>Don&apos;t show this message again</source>
        <translation>Больше не показывать это сообщение</translation>
    </message>
    <message>
        <source>Downloading file...</source>
        <translation>Загрузка файла...</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Скачать</translation>
    </message>
    <message>
        <source>Downloading log file...</source>
        <translation>Загрузка файла журнала...</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Пусто</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Create Estimate Report</source>
        <translation>Создать отчет об оценке</translation>
    </message>
    <message>
        <source>Slice Estimation</source>
        <translation>Оценка нарезки</translation>
    </message>
    <message>
        <source>Slice Estimation...</source>
        <translation>Оценка нарезки...</translation>
    </message>
    <message>
        <source>Estimated Print End Time</source>
        <translation>Расчетное время окончания печати</translation>
    </message>
    <message>
        <source>Estimated Print Time</source>
        <translation>Расчетное время печати</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>Событие</translation>
    </message>
    <message>
        <source>Extents</source>
        <translation>Габариты</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Избранное</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Fit to Models</source>
        <translation>По размеру моделей</translation>
    </message>
    <message>
        <source>Fit to Tray</source>
        <translation>По размеру лотка</translation>
    </message>
    <message>
        <source>Fit to Selection</source>
        <translation>По размеру выделения</translation>
    </message>
    <message>
        <source>Fit Views</source>
        <translation>Вписать виды</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Крупный</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средний</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Размер шрифта</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Мелкий</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Вид спереди</translation>
    </message>
    <message>
        <source>Detected Defect</source>
        <translation>Обнаруженный дефект</translation>
    </message>
    <message>
        <source>g</source>
        <translation>г</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Группировать</translation>
    </message>
    <message>
        <source>Show Guided Tour</source>
        <translation>Показать обзорный тур</translation>
    </message>
    <message>
        <source>Happen Count</source>
        <translation>Число возникновений</translation>
    </message>
    <message>
        <source>h</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Product Link</source>
        <translation>Ссылка на продукт</translation>
    </message>
    <message>
        <source>Hide Models</source>
        <translation>Скрыть модели</translation>
    </message>
    <message>
        <source>Home View</source>
        <translation>Исходный вид</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Игнорировать</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Дюймы</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Объем</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Площадь поверхности</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>MeshInfo</source>
        <translation>Сведения о сетке</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Models Infomation</source>
        <translation>Сведения о моделях</translation>
    </message>
    <message>
        <source>Models Count</source>
        <translation>Количество моделей</translation>
    </message>
    <message>
        <source>Point Count</source>
        <translation>Количество точек</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Треугольник</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Размеры</translation>
    </message>
    <message>
        <source>Input File Name</source>
        <translation>Введите имя файла</translation>
    </message>
    <message>
        <source>Printer Renaming</source>
        <translation>Переименование принтера</translation>
    </message>
    <message>
        <source>Installed Ink</source>
        <translation>Установленные чернила</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Layer Height</source>
        <translation>Высота слоя</translation>
    </message>
    <message>
        <source>Layout Method</source>
        <translation>Способ размещения</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Вид слева</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Load File...</source>
        <translation>Загрузить файл...</translation>
    </message>
    <message>
        <source>Loading file</source>
        <translation>Загрузка файла</translation>
    </message>
    <message>
        <source>Machine Material</source>
        <translation>Материал машины</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Пурпурный</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Материал</translation>
    </message>
    <message>
        <source>Material Box</source>
        <translation>Ящик материалов</translation>
    </message>
    <message>
        <source>Material Density</source>
        <translation>Плотность материала</translation>
    </message>
    <message>
        <source>Material Type</source>
        <translation>Тип материала</translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Метры</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Миллиметры</translation>
    </message>
    <message>
        <source>Minimum Area</source>
        <translation>Минимальная площадь</translation>
    </message>
    <message>
        <source>Min Support Wrapping</source>
        <translation>Минимальное обертывание поддержек</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>Минимальный Y</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Отразить</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>Отразить по X</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Отразить по Y</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Отразить по Z</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Отсутствует</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>Имя модели</translation>
    </message>
    <message>
        <source>Model Selection</source>
        <translation>Выбор моделей</translation>
    </message>
    <message>
        <source>Model Views</source>
        <translation>Виды модели</translation>
    </message>
    <message>
        <source>Printer Volume</source>
        <translation>Рабочий объем принтера</translation>
    </message>
    <message>
        <source>Model Weight</source>
        <translation>Вес модели</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Переместить</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Переместить вниз</translation>
    </message>
    <message>
        <source>Move to Top</source>
        <translation>Переместить в начало</translation>
    </message>
    <message>
        <source>Move to Tray</source>
        <translation>Переместить на лоток</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Переместить вверх</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>Новый проект</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>No Printing Task</source>
        <translation>Нет заданий печати</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Not Connected</source>
        <translation>Не подключен</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Не установлено</translation>
    </message>
    <message>
        <source>Not Selected</source>
        <translation>Не выбрано</translation>
    </message>
    <message>
        <source>Not Ready</source>
        <translation>Не готов</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Примечания</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Official Website</source>
        <translation>Официальный сайт</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>На платформе</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Open Faces</source>
        <translation>Открытые грани</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Опция</translation>
    </message>
    <message>
        <source>Orthogonal</source>
        <translation>Ортогональная</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Стандартный</translation>
    </message>
    <message>
        <source>Color Preview</source>
        <translation>Предпросмотр цвета</translation>
    </message>
    <message>
        <source>Out of date</source>
        <translation>Устарело</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Параметр</translation>
    </message>
    <message>
        <source>Part List</source>
        <translation>Список деталей</translation>
    </message>
    <message>
        <source>Material Sum</source>
        <translation>Всего материала</translation>
    </message>
    <message>
        <source>Pattern</source>
        <translation>Узор</translation>
    </message>
    <message>
        <source>Perspective</source>
        <translation>Перспектива</translation>
    </message>
    <message>
        <source>Selected Models</source>
        <translation>Выбранные модели</translation>
    </message>
    <message>
        <source>Point Cloud</source>
        <translation>Облако точек</translation>
    </message>
    <message>
        <source>Precision</source>
        <translation>Точность</translation>
    </message>
    <message>
        <source>Display Settings</source>
        <translation>Параметры отображения</translation>
    </message>
    <message>
        <source>General Settings</source>
        <translation>Общие параметры</translation>
    </message>
    <message>
        <source>Privacy Settings</source>
        <translation>Параметры конфиденциальности</translation>
    </message>
    <message>
        <source>Shortcuts Settings</source>
        <translation>Параметры сочетаний клавиш</translation>
    </message>
    <message>
        <source>Units Contorls</source>
        <translation>Единицы измерения</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Prev Step</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Print Aborted Time</source>
        <translation>Время прерывания печати</translation>
    </message>
    <message>
        <source>Print End Time</source>
        <translation>Время окончания печати</translation>
    </message>
    <message>
        <source>Print History</source>
        <translation>История печати</translation>
    </message>
    <message>
        <source>Print Date</source>
        <translation>Дата печати</translation>
    </message>
    <message>
        <source>Print Progress</source>
        <translation>Ход печати</translation>
    </message>
    <message>
        <source>Print Queue</source>
        <translation>Очередь печати</translation>
    </message>
    <message>
        <source>Print Start Time</source>
        <translation>Время начала печати</translation>
    </message>
    <message>
        <source>Print Time</source>
        <translation>Время печати</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Принтер</translation>
    </message>
    <message>
        <source>Prism</source>
        <translation>Призма</translation>
    </message>
    <message>
        <source>Automatically send usage statistics to brantel</source>
        <translation>Автоматически отправлять статистику использования в brantel</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>r</source>
        <translation>r</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Последние файлы</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Remaining Print Time</source>
        <translation>Оставшееся время печати</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>Удалить из группы</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Repair All Model</source>
        <translation>Восстановить все модели</translation>
    </message>
    <message>
        <source>Report Download</source>
        <translation>Скачивание отчета</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Печатать повторно</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Вид справа</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Повернуть</translation>
    </message>
    <message>
        <source>Rounded Box</source>
        <translation>Скругленная коробка</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Save Path</source>
        <translation>Путь сохранения</translation>
    </message>
    <message>
        <source>Save Name</source>
        <translation>Имя для сохранения</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Сохранить проект</translation>
    </message>
    <message>
        <source>Generate Report</source>
        <translation>Создать отчет</translation>
    </message>
    <message>
        <source>Slice and Save</source>
        <translation>Нарезать и сохранить</translation>
    </message>
    <message>
        <source>Saving file</source>
        <translation>Сохранение файла</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштабировать</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Сканировать</translation>
    </message>
    <message>
        <source>Scan for printers</source>
        <translation>Поиск принтеров</translation>
    </message>
    <message>
        <source>Search Keyword</source>
        <translation>Ключевое слово поиска</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить все</translation>
    </message>
    <message>
        <source>Delete All Models</source>
        <translation>Удалить все модели</translation>
    </message>
    <message>
        <source>Show All Models</source>
        <translation>Показать все модели</translation>
    </message>
    <message>
        <source>Add Standard Models</source>
        <translation>Добавить стандартные модели</translation>
    </message>
    <message>
        <source>Select a slice data directory</source>
        <translation>Выберите папку данных нарезки</translation>
    </message>
    <message>
        <source>Select a file for loading</source>
        <translation>Выберите файл для загрузки</translation>
    </message>
    <message>
        <source>Select a path for saving file</source>
        <translation>Выберите путь для сохранения файла</translation>
    </message>
    <message>
        <source>Select Time</source>
        <translation>Выбрать время</translation>
    </message>
    <message>
        <source>Selected</source>
        <translation>Выбрано</translation>
    </message>
    <message>
        <source>Self Intersections</source>
        <translation>Самопересечения</translation>
    </message>
    <message>
        <source>Streaming printing file...</source>
        <translation>Передача файла печати...</translation>
    </message>
    <message>
        <source>Set As Default</source>
        <translation>Сделать по умолчанию</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Set color</source>
        <translation>Задать цвет</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Восстановить значения по умолчанию</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Задать размеры</translation>
    </message>
    <message>
        <source>Maximun</source>
        <translation>Максимум</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Задать положение</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Задать поворот</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>SLC Display Precision</source>
        <translation>Точность отображения SLC</translation>
    </message>
    <message>
        <source>Slice Layers</source>
        <translation>Слои нарезки</translation>
    </message>
    <message>
        <source>Layer Number</source>
        <translation>Номер слоя</translation>
    </message>
    <message>
        <source>Slicing models...</source>
        <translation>Нарезка моделей...</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Текстура</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>Расстояние между моделями</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Cube</source>
        <translation>Куб</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Сфера</translation>
    </message>
    <message>
        <source>Perfume Bottle</source>
        <translation>Флакон духов</translation>
    </message>
    <message>
        <source>Palette Cone</source>
        <translation>Конус палитры</translation>
    </message>
    <message>
        <source>Start Estimate</source>
        <translation>Начать оценку</translation>
    </message>
    <message>
        <source>Start Search</source>
        <translation>Начать поиск</translation>
    </message>
    <message>
        <source>Structure Material</source>
        <translation>Конструкционный материал</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Стиль</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Сумма</translation>
    </message>
    <message>
        <source>Support Material Sum</source>
        <translation>Всего материала поддержек</translation>
    </message>
    <message>
        <source>Support Material</source>
        <translation>Материал поддержек</translation>
    </message>
    <message>
        <source>Dark Theme</source>
        <translation>Темная тема</translation>
    </message>
    <message>
        <source>Light Theme</source>
        <translation>Светлая тема</translation>
    </message>
    <message>
        <source>UI Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Оттенок</translation>
    </message>
    <message>
        <source>to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>tol</source>
        <translation>доп.</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Вид сверху</translation>
    </message>
    <message>
        <source>Complete Tour</source>
        <translation>Завершить тур</translation>
    </message>
    <message>
        <source>Skip the tour</source>
        <translation>Пропустить тур</translation>
    </message>
    <message>
        <source>Take a Tour</source>
        <translation>Пройти тур</translation>
    </message>
    <message>
        <source>Printer Ink Color</source>
        <translation>Цвет чернил принтера</translation>
    </message>
    <message>
        <source>Tray Name</source>
        <translation>Имя лотка</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>Лотки</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Разгруппировать</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Равномерное масштабирование</translation>
    </message>
    <message>
        <source>Display Units</source>
        <translation>Единицы отображения</translation>
    </message>
    <message>
        <source>User Manual</source>
        <translation>Руководство пользователя</translation>
    </message>
    <message>
        <source>Quick Start</source>
        <translation>Быстрый старт</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>Используется</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Вертикально</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Вид</translation>
    </message>
    <message>
        <source>View Faulty Model Only</source>
        <translation>Показывать только модели с дефектами</translation>
    </message>
    <message>
        <source>View Tray</source>
        <translation>Просмотр лотка</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Weight</source>
        <translation>Вес</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Белый</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>Ось X</translation>
    </message>
    <message>
        <source>X Scale Ratio</source>
        <translation>Коэффициент масштаба X</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Ось Y</translation>
    </message>
    <message>
        <source>Y Scale Ratio</source>
        <translation>Коэффициент масштаба Y</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Желтый</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>Z Scale Ratio</source>
        <translation>Коэффициент масштаба Z</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>Прошивка</translation>
    </message>
    <message>
        <source>Update Time</source>
        <translation>Время обновления</translation>
    </message>
    <message>
        <source>Platform Information</source>
        <translation>Сведения о платформе</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>Тип принтера</translation>
    </message>
    <message>
        <source>Build Size</source>
        <translation>Размер области построения</translation>
    </message>
    <message>
        <source>Estimate Information</source>
        <translation>Сведения об оценке</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>Сведения о печати</translation>
    </message>
    <message>
        <source>Create Time</source>
        <translation>Время создания</translation>
    </message>
    <message>
        <source>Print Status</source>
        <translation>Состояние печати</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>Размер модели</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>CMYK Color Picker</source>
        <translation>Выбор цвета CMYK</translation>
    </message>
    <message>
        <source>Filling Material</source>
        <translation>Материал заполнения</translation>
    </message>
    <message>
        <source>Glossy</source>
        <translation>Глянцевый</translation>
    </message>
    <message>
        <source>Heavy</source>
        <translation>Тяжелый</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Легкий</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Матовый</translation>
    </message>
    <message>
        <source>Model Colour</source>
        <translation>Цвет модели</translation>
    </message>
    <message>
        <source>Color Selection(Default overlay texture)</source>
        <translation>Выбор цвета (по умолчанию поверх текстуры)</translation>
    </message>
    <message>
        <source>Override Texture</source>
        <translation>Заменить текстуру</translation>
    </message>
    <message>
        <source>RGB Color Picker</source>
        <translation>Выбор цвета RGB</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
    <message>
        <source>Support Strength</source>
        <translation>Прочность поддержек</translation>
    </message>
    <message>
        <source>Surface Effect</source>
        <translation>Эффект поверхности</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Модель</translation>
    </message>
    <message>
        <source>%1 model has been selected from this tray (out of %2)</source>
        <translation>Выбрано моделей на этом лотке: %1 (из %2)</translation>
    </message>
    <message>
        <source>Polishing Layer</source>
        <translation>Слой полировки</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Исправить</translation>
    </message>
    <message>
        <source>Fix Model</source>
        <translation>Исправить модель</translation>
    </message>
    <message>
        <source>Repairing model...</source>
        <translation>Исправление модели...</translation>
    </message>
    <message>
        <source>Repair successful</source>
        <translation>Исправление выполнено</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Inverted Normals</source>
        <translation>Перевернутые нормали</translation>
    </message>
    <message>
        <source>Bad Edges</source>
        <translation>Плохие ребра</translation>
    </message>
    <message>
        <source>Bad Contours</source>
        <translation>Плохие контуры</translation>
    </message>
    <message>
        <source>Near Bad Edges</source>
        <translation>Около плохих ребер</translation>
    </message>
    <message>
        <source>Holes</source>
        <translation>Отверстия</translation>
    </message>
    <message>
        <source>Shells</source>
        <translation>Оболочки</translation>
    </message>
    <message>
        <source>Overlapped Triangles</source>
        <translation>Перекрывающиеся треугольники</translation>
    </message>
    <message>
        <source>Intersected Triangles</source>
        <translation>Пересекающиеся треугольники</translation>
    </message>
    <message>
        <source>Abort Print</source>
        <translation>Прервать печать</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Customer Usage</source>
        <translation>Использование клиентом</translation>
    </message>
    <message>
        <source>Device Camera</source>
        <translation>Камера устройства</translation>
    </message>
    <message>
        <source>Printer Status</source>
        <translation>Состояние принтера</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Версия прошивки</translation>
    </message>
    <message>
        <source>Mac Address</source>
        <translation>MAC-адрес</translation>
    </message>
    <message>
        <source>Model Material Comsumption</source>
        <translation>Расход материала модели</translation>
    </message>
    <message>
        <source>Pause Print</source>
        <translation>Приостановить печать</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Изображение</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Total Printed Layer</source>
        <translation>Всего напечатано слоев</translation>
    </message>
    <message>
        <source>Printer Error</source>
        <translation>Ошибка принтера</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>Сведения о принтере</translation>
    </message>
    <message>
        <source>Printer Total Time</source>
        <translation>Общее время работы принтера</translation>
    </message>
    <message>
        <source>Printing Total Time</source>
        <translation>Общее время печати</translation>
    </message>
    <message>
        <source>Remaining Memory</source>
        <translation>Оставшаяся память</translation>
    </message>
    <message>
        <source>Restart Last Time</source>
        <translation>Последний перезапуск</translation>
    </message>
    <message>
        <source>Software License</source>
        <translation>Лицензия на ПО</translation>
    </message>
    <message>
        <source>Support Material Comsumption</source>
        <translation>Расход материала поддержек</translation>
    </message>
    <message>
        <source>Ui Version</source>
        <translation>Версия интерфейса</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Initialize failed(No device)!</source>
        <translation>Ошибка инициализации (нет устройства)!</translation>
    </message>
    <message>
        <source>Are you sure to pause printing?</source>
        <translation>Вы действительно хотите приостановить печать?</translation>
    </message>
    <message>
        <source>Are you sure to abort printing?</source>
        <translation>Вы действительно хотите прервать печать?</translation>
    </message>
    <message>
        <source>Get task details failed!</source>
        <translation>Не удалось получить сведения о задании!</translation>
    </message>
    <message>
        <source>Query task name failed!</source>
        <translation>Не удалось запросить имя задания!</translation>
    </message>
    <message>
        <source>Printing has been paused, please check at the printer!</source>
        <translation>Печать приостановлена, проверьте принтер!</translation>
    </message>
    <message>
        <source>System Prompt</source>
        <translation>Системное сообщение</translation>
    </message>
    <message>
        <source>View model defects</source>
        <translation>Просмотреть дефекты модели</translation>
    </message>
    <message>
        <source>Some models have defects, which may cause printing issues.</source>
        <translation>Некоторые модели имеют дефекты, которые могут вызвать проблемы при печати.</translation>
    </message>
    <message>
        <source>Model Overlap</source>
        <translation>Перекрытие моделей</translation>
    </message>
    <message>
        <source>Models overlap! Unable to print. Please adjust the models and try again!</source>
        <translation>Модели перекрываются! Печать невозможна. Исправьте расположение моделей и повторите попытку!</translation>
    </message>
    <message>
        <source>Model Out of Frame</source>
        <translation>Модель за пределами рамки</translation>
    </message>
    <message>
        <source>model out of platform frame!</source>
        <translation>Модель за пределами рамки платформы!</translation>
    </message>
    <message>
        <source>Ink Information</source>
        <translation>Сведения о чернилах</translation>
    </message>
    <message>
        <source>Insufficient ink(%1) remaining, unable to print, please refill ink and try again!</source>
        <translation>Недостаточно чернил (%1), печать невозможна. Пополните чернила и повторите попытку!</translation>
    </message>
    <message>
        <source>Ink(%1) level detection failed, please check if it is installed correctly!</source>
        <translation>Не удалось определить уровень чернил (%1), проверьте правильность установки!</translation>
    </message>
    <message>
        <source>Ink(%1) temperature abnormal, unable to print, please check and try again!</source>
        <translation>Температура чернил (%1) вне нормы, печать невозможна. Проверьте и повторите попытку!</translation>
    </message>
    <message>
        <source>Show ink details</source>
        <translation>Показать сведения о чернилах</translation>
    </message>
    <message>
        <source>Detection Item</source>
        <translation>Проверяемый элемент</translation>
    </message>
    <message>
        <source>Total faces</source>
        <translation>Всего граней</translation>
    </message>
    <message>
        <source>The newly-imported models has defects!Do you want to check out?</source>
        <translation>Новые импортированные модели имеют дефекты! Хотите просмотреть их?</translation>
    </message>
    <message>
        <source>Base Selection</source>
        <translation>Выбор основания</translation>
    </message>
    <message>
        <source>Max Plane</source>
        <translation>Наибольшая плоскость</translation>
    </message>
    <message>
        <source>Manual Base Selection</source>
        <translation>Ручной выбор основания</translation>
    </message>
    <message>
        <source>Only the base selection of a single model part is supported.
Cannot support base selection for multiple model parts or group models.</source>
        <translation>Выбор основания поддерживается только для одной детали модели.
Для нескольких деталей или сгруппированных моделей выбор основания невозможен.</translation>
    </message>
    <message>
        <source>Printer Connected</source>
        <translation>Принтер подключен</translation>
    </message>
    <message>
        <source>Printer Disconnected</source>
        <translation>Принтер отключен</translation>
    </message>
    <message>
        <source>Printer Name</source>
        <translation>Имя принтера</translation>
    </message>
    <message>
        <source>Printer IP</source>
        <translation>IP-адрес принтера</translation>
    </message>
    <message>
        <source>Ink Type</source>
        <translation>Тип чернил</translation>
    </message>
    <message>
        <source>Style Volumn</source>
        <translation>Объем стиля</translation>
    </message>
    <message>
        <source>Slice Estimation Information</source>
        <translation>Сведения об оценке нарезки</translation>
    </message>
    <message>
        <source>Task Details</source>
        <translation>Сведения о задании</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>Имя задания</translation>
    </message>
    <message>
        <source>Submit Time</source>
        <translation>Время отправки</translation>
    </message>
    <message>
        <source>Open All</source>
        <translation>Все открыто</translation>
    </message>
    <message>
        <source>Partially Open</source>
        <translation>Частично открыто</translation>
    </message>
    <message>
        <source>Print Time Duration</source>
        <translation>Продолжительность печати</translation>
    </message>
    <message>
        <source>Estimate Time Duration</source>
        <translation>Расчетная продолжительность</translation>
    </message>
    <message>
        <source>Print Layers</source>
        <translation>Слои печати</translation>
    </message>
    <message>
        <source>Model Information</source>
        <translation>Сведения о модели</translation>
    </message>
    <message>
        <source>Print Size</source>
        <translation>Размер печати</translation>
    </message>
    <message>
        <source>Ink Estimate Usage</source>
        <translation>Расчетный расход чернил</translation>
    </message>
    <message>
        <source>Ink Usage</source>
        <translation>Расход чернил</translation>
    </message>
    <message>
        <source>Ink Name</source>
        <translation>Название чернил</translation>
    </message>
    <message>
        <source>Usage</source>
        <translation>Расход</translation>
    </message>
    <message>
        <source>Total Ink Usage</source>
        <translation>Общий расход чернил</translation>
    </message>
    <message>
        <source>Estimate Total Ink Usage</source>
        <translation>Расчетный общий расход чернил</translation>
    </message>
    <message>
        <source>There is currently no print data available!</source>
        <translation>Данные печати пока отсутствуют!</translation>
    </message>
    <message>
        <source>No progress</source>
        <translation>Нет прогресса</translation>
    </message>
    <message>
        <source>Print Task Overview</source>
        <translation>Обзор задания печати</translation>
    </message>
    <message>
        <source>Ink Remaining</source>
        <translation>Остаток чернил</translation>
    </message>
    <message>
        <source>The task name is invalid!</source>
        <translation>Недопустимое имя задания!</translation>
    </message>
    <message>
        <source>Abnormal printer connection!</source>
        <translation>Неисправное подключение к принтеру!</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>Режим печати</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Стандартный режим</translation>
    </message>
    <message>
        <source>Transparent Mode</source>
        <translation>Прозрачный режим</translation>
    </message>
    <message>
        <source>Please enter task name!</source>
        <translation>Введите имя задания!</translation>
    </message>
    <message>
        <source>Please select the save path!</source>
        <translation>Выберите путь сохранения!</translation>
    </message>
    <message>
        <source>Please select model first!</source>
        <translation>Сначала выберите модель!</translation>
    </message>
    <message>
        <source>Please load the model first!</source>
        <translation>Сначала загрузите модель!</translation>
    </message>
    <message>
        <source>There are models with too small volume that may cause slicing or printing failures. continue?</source>
        <translation>Есть модели со слишком малым объемом, что может привести к сбою нарезки или печати. Продолжить?</translation>
    </message>
    <message>
        <source>There are models with too small volume that cannot be sliced or printed. Please adjust the models!</source>
        <translation>Есть модели со слишком малым объемом, которые невозможно нарезать или напечатать. Исправьте модели!</translation>
    </message>
    <message>
        <source>Auto detect the defects of newly-imported models</source>
        <translation>Автоматически обнаруживать дефекты новых импортированных моделей</translation>
    </message>
    <message>
        <source>The current printer is in use and cannot be connected. Please disconnect the printer first!</source>
        <translation>Текущий принтер используется, подключение невозможно. Сначала отключите принтер!</translation>
    </message>
    <message>
        <source>The task has been paused. Please check on the printer and restart the task!</source>
        <translation>Задание приостановлено. Проверьте принтер и перезапустите задание!</translation>
    </message>
    <message>
        <source>Paused task failed!</source>
        <translation>Не удалось приостановить задание!</translation>
    </message>
    <message>
        <source>The task has been aborted!</source>
        <translation>Задание прервано!</translation>
    </message>
    <message>
        <source>Aborted task failed!</source>
        <translation>Не удалось прервать задание!</translation>
    </message>
    <message>
        <source>Slicing and sending...</source>
        <translation>Нарезка и отправка...</translation>
    </message>
    <message>
        <source>Detecting model defects...</source>
        <translation>Обнаружение дефектов модели...</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>Чернила</translation>
    </message>
    <message>
        <source>Layer data is empty!</source>
        <translation>Данные слоя пусты!</translation>
    </message>
    <message>
        <source>Compress slice data %1 failed!</source>
        <translation>Не удалось сжать данные нарезки %1!</translation>
    </message>
    <message>
        <source>All your printers</source>
        <translation>Все ваши принтеры</translation>
    </message>
    <message>
        <source>Tools for optimizing prints</source>
        <translation>Инструменты оптимизации печати</translation>
    </message>
    <message>
        <source>Organizing your project</source>
        <translation>Организация проекта</translation>
    </message>
    <message>
        <source>Validate before printing</source>
        <translation>Проверка перед печатью</translation>
    </message>
    <message>
        <source>Welcome to Tessaro</source>
        <translation>Добро пожаловать в Tessaro</translation>
    </message>
    <message>
        <source>Your local and remote printers appear in the printer menu.See which printers are available, their progress, material levels, job queues and even the camera feed if available.</source>
        <translation>Ваши локальные и удаленные принтеры отображаются в меню принтеров. Смотрите, какие принтеры доступны, ход печати, уровень материалов, очереди заданий и даже изображение с камеры, если она есть.</translation>
    </message>
    <message>
        <source>Tessaro is powerful &amp; easy-to-use 3D printing software for professional CAD users.</source>
        <translation>Tessaro — мощная и простая в использовании программа для 3D-печати для профессиональных пользователей САПР.</translation>
    </message>
    <message>
        <source>Optimize your tray arrangements, assign material properties, move, rotate, and scale models using these tools.</source>
        <translation>С помощью этих инструментов оптимизируйте размещение на лотках, назначайте свойства материалов, перемещайте, поворачивайте и масштабируйте модели.</translation>
    </message>
    <message>
        <source>The project panel lets you manage 3D files you insert and gives an overview of your print trays.</source>
        <translation>Панель проекта позволяет управлять вставленными 3D-файлами и дает обзор лотков печати.</translation>
    </message>
    <message>
        <source>Tessaro automatically arranges your model onto trays to save your time.</source>
        <translation>Tessaro автоматически размещает модели на лотках, экономя ваше время.</translation>
    </message>
    <message>
        <source>Directly prepare and print CAD files to a range of professional Brantel 3D printers.</source>
        <translation>Готовьте и печатайте CAD-файлы напрямую на профессиональных 3D-принтерах Brantel.</translation>
    </message>
    <message>
        <source>Load, filter, and export the printer history for your local printers.</source>
        <translation>Загружайте, фильтруйте и экспортируйте историю печати локальных принтеров.</translation>
    </message>
    <message>
        <source>Efficiently schedule and monitor print jobs for multiple printers.</source>
        <translation>Эффективно планируйте и отслеживайте задания печати для нескольких принтеров.</translation>
    </message>
    <message>
        <source>View models let you view the exact toolpaths of your prints and repair any mesh issues whit your models.</source>
        <translation>Виды модели позволяют увидеть точные траектории печати и исправить любые проблемы сетки ваших моделей.</translation>
    </message>
    <message>
        <source>Array selected models.</source>
        <translation>Создать массив из выбранных моделей.</translation>
    </message>
    <message>
        <source>Automatically layout selected models.</source>
        <translation>Автоматически разместить выбранные модели.</translation>
    </message>
    <message>
        <source>Create simple parts based on parameters.</source>
        <translation>Создать простые детали по параметрам.</translation>
    </message>
    <message>
        <source>Select and mirror models.</source>
        <translation>Выбрать модели и отразить их.</translation>
    </message>
    <message>
        <source>Select models and change their positions.</source>
        <translation>Выбрать модели и изменить их положение.</translation>
    </message>
    <message>
        <source>Select models and change rotate angle.</source>
        <translation>Выбрать модели и изменить угол поворота.</translation>
    </message>
    <message>
        <source>Select models and set scale size.</source>
        <translation>Выбрать модели и задать масштаб.</translation>
    </message>
    <message>
        <source>Directory name for slicing data</source>
        <translation>Имя папки для данных нарезки</translation>
    </message>
    <message>
        <source>Set up modeling styles. You can add styles and modify parameters.</source>
        <translation>Настройка стилей моделирования. Можно добавлять стили и изменять параметры.</translation>
    </message>
    <message>
        <source>Printer connection is required for slicing functions</source>
        <translation>Для функций нарезки требуется подключение к принтеру</translation>
    </message>
    <message>
        <source>The optimized algorithm can now slice even partially defective models,
allowing printable models to proceed without external repairs.</source>
        <translation>Оптимизированный алгоритм теперь может нарезать даже частично дефектные модели,
позволяя продолжить работу с пригодными для печати моделями без внешнего исправления.</translation>
    </message>
    <message>
        <source>Somthing went wrong during auto layout models!</source>
        <translation>Ошибка при авторазмещении моделей!</translation>
    </message>
    <message>
        <source>An error occurred while accessing the server.</source>
        <translation>Ошибка при обращении к серверу.</translation>
    </message>
    <message>
        <source>Model checking task is in progress, do you want to abort it?</source>
        <translation>Выполняется проверка моделей. Прервать ее?</translation>
    </message>
    <message>
        <source>Saving file task is in progress, do you want to abort it?</source>
        <translation>Выполняется сохранение файла. Прервать его?</translation>
    </message>
    <message>
        <source>Send file task is in progress, do you want to abort it?</source>
        <translation>Выполняется отправка файла. Прервать ее?</translation>
    </message>
    <message>
        <source>Slice task is in progress, do you want to abort it?</source>
        <translation>Выполняется нарезка. Прервать ее?</translation>
    </message>
    <message>
        <source>Slice estimation is in progress. Are you sure you want to abort it?</source>
        <translation>Выполняется оценка нарезки. Вы действительно хотите прервать ее?</translation>
    </message>
    <message>
        <source>The file %1 already exists. Do you want to overwrite it?</source>
        <translation>Файл %1 уже существует. Перезаписать его?</translation>
    </message>
    <message>
        <source>Connect failed!</source>
        <translation>Не удалось подключиться!</translation>
    </message>
    <message>
        <source>Network error!</source>
        <translation>Ошибка сети!</translation>
    </message>
    <message>
        <source>Do you want to check newly-imported models?</source>
        <translation>Проверить новые импортированные модели?</translation>
    </message>
    <message>
        <source>Something went wrong during download file!</source>
        <translation>Ошибка при загрузке файла!</translation>
    </message>
    <message>
        <source>The config file is saved!</source>
        <translation>Файл конфигурации сохранен!</translation>
    </message>
    <message>
        <source>The config file is loaded!</source>
        <translation>Файл конфигурации загружен!</translation>
    </message>
    <message>
        <source>The task name is overlap with printing task,please rename it before upload!</source>
        <translation>Имя задания совпадает с заданием, которое сейчас печатается. Переименуйте его перед отправкой!</translation>
    </message>
    <message>
        <source>The file name is too long.</source>
        <translation>Слишком длинное имя файла.</translation>
    </message>
    <message>
        <source>Fix model failed!</source>
        <translation>Не удалось исправить модель!</translation>
    </message>
    <message>
        <source>Please input color notes</source>
        <translation>Введите примечания к цвету</translation>
    </message>
    <message>
        <source>Please input ip address</source>
        <translation>Введите IP-адрес</translation>
    </message>
    <message>
        <source>Please input new file name</source>
        <translation>Введите новое имя файла</translation>
    </message>
    <message>
        <source>Please input new printer name</source>
        <translation>Введите новое имя принтера</translation>
    </message>
    <message>
        <source>Please input slice file name</source>
        <translation>Введите имя файла нарезки</translation>
    </message>
    <message>
        <source>Load file failed</source>
        <translation>Не удалось загрузить файл</translation>
    </message>
    <message>
        <source>Not support open multiple files once a time, except that file type is STL or OBJ or 3MF or STP or STEP or PLY or FBX or GLB or GLTF or WRL .</source>
        <translation>Нельзя открыть несколько файлов за раз, кроме файлов типа STL, OBJ, 3MF, STP, STEP, PLY, FBX, GLB, GLTF или WRL.</translation>
    </message>
    <message>
        <source>This model is off the platform, do you want to put it on the platform?</source>
        <translation>Эта модель находится вне платформы. Поместить ее на платформу?</translation>
    </message>
    <message>
        <source>Models are off the platform, are you sure to continue slicing?</source>
        <translation>Некоторые модели находятся вне платформы. Вы действительно хотите продолжить нарезку?</translation>
    </message>
    <message>
        <source>Over-heighted after adding raft, are you sure to continue slicing?</source>
        <translation>После добавления подложки превышена высота. Вы действительно хотите продолжить нарезку?</translation>
    </message>
    <message>
        <source>The adjusted model size (%1 x %2 x %3 mm) exceeds the build volume of 180 x 120 x 100 mm. Do you want to continue slicing?</source>
        <translation>Измененный размер модели (%1 x %2 x %3 мм) превышает рабочий объем 180 x 120 x 100 мм. Продолжить нарезку?</translation>
    </message>
    <message>
        <source>The total slice layer count (%1) exceeds the maximum of 14500 layers. Please adjust the models or slicing parameters!</source>
        <translation>Общее число слоев нарезки (%1) превышает максимум в 14500 слоев. Измените модели или параметры нарезки!</translation>
    </message>
    <message>
        <source>The printer was not found through the assigned ip address!</source>
        <translation>По указанному IP-адресу принтер не найден!</translation>
    </message>
    <message>
        <source>File missing or can&apos;t find any application to open the %1 file.</source>
        <translation>Файл отсутствует или не найдено приложение для открытия файла %1.</translation>
    </message>
    <message>
        <source>Please open maintenance page to check!</source>
        <translation>Откройте страницу обслуживания для проверки!</translation>
    </message>
    <message>
        <source>An error occurs when orienting models.</source>
        <translation>Ошибка при ориентации моделей.</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Недостаточно памяти!</translation>
    </message>
    <message>
        <source>The path is invalid!</source>
        <translation>Недопустимый путь!</translation>
    </message>
    <message>
        <source>Printer is not ready!</source>
        <translation>Принтер не готов!</translation>
    </message>
    <message>
        <source>The file name is overlap with printer queue file,do you want to cover it?</source>
        <translation>Имя файла совпадает с файлом в очереди принтера. Заменить его?</translation>
    </message>
    <message>
        <source>Save changes to this file before closing?</source>
        <translation>Сохранить изменения в этом файле перед закрытием?</translation>
    </message>
    <message>
        <source>The radius can not be greater than half of X/Y!</source>
        <translation>Радиус не может быть больше половины X/Y!</translation>
    </message>
    <message>
        <source>Save file failed</source>
        <translation>Не удалось сохранить файл</translation>
    </message>
    <message>
        <source>The save path already exists. Do you want to cotinue?</source>
        <translation>Путь сохранения уже существует. Продолжить?</translation>
    </message>
    <message>
        <source>Report save succeed!</source>
        <translation>Отчет успешно сохранен!</translation>
    </message>
    <message>
        <source>Report save failed!</source>
        <translation>Не удалось сохранить отчёт!</translation>
    </message>
    <message>
        <source>The model is flat or too small to print: it is thinner than 0.01 mm along one axis.</source>
        <translation>Модель плоская или слишком мала для печати: по одной из осей она тоньше 0,01 мм.</translation>
    </message>
    <message>
        <source>The metadata of %1 is malformed and was ignored; the model was loaded.</source>
        <translation>Метаданные файла %1 повреждены и были пропущены; модель загружена.</translation>
    </message>
    <message>
        <source>Sending Printing File Error</source>
        <translation>Ошибка отправки файла печати</translation>
    </message>
    <message>
        <source>Sending sliced data aborted</source>
        <translation>Отправка данных нарезки прервана</translation>
    </message>
    <message>
        <source>Sending sliced data completed!</source>
        <translation>Отправка данных нарезки завершена!</translation>
    </message>
    <message>
        <source>Slice data directory is not exists!</source>
        <translation>Папка данных нарезки не существует!</translation>
    </message>
    <message>
        <source>The tsk file is invalid!</source>
        <translation>Недопустимый файл tsk!</translation>
    </message>
    <message>
        <source>The task name is different from the tsk file!</source>
        <translation>Имя задания отличается от указанного в файле tsk!</translation>
    </message>
    <message>
        <source>The number of slice files does not match the tsk files!</source>
        <translation>Количество файлов нарезки не соответствует файлам tsk!</translation>
    </message>
    <message>
        <source>Failed to find slice layer data!</source>
        <translation>Не удалось найти данные слоев нарезки!</translation>
    </message>
    <message>
        <source>Insufficient remaining storage of the printer!</source>
        <translation>Недостаточно свободной памяти на принтере!</translation>
    </message>
    <message>
        <source>Failed to find file: %1!</source>
        <translation>Не удалось найти файл: %1!</translation>
    </message>
    <message>
        <source>Shell extraction succeed!</source>
        <translation>Оболочка успешно извлечена!</translation>
    </message>
    <message>
        <source>Shortcut conflict, please reset.</source>
        <translation>Конфликт сочетаний клавиш, задайте их заново.</translation>
    </message>
    <message>
        <source>SLC display precision is modified. Valid for the new loaded SLC model.</source>
        <translation>Точность отображения SLC изменена. Действует для вновь загружаемых моделей SLC.</translation>
    </message>
    <message>
        <source>SLC model is not allow to slice!</source>
        <translation>Нарезка моделей SLC не допускается!</translation>
    </message>
    <message>
        <source>Slice aborted</source>
        <translation>Нарезка прервана</translation>
    </message>
    <message>
        <source>Slice finished!</source>
        <translation>Нарезка завершена!</translation>
    </message>
    <message>
        <source>Slicing Error</source>
        <translation>Ошибка нарезки</translation>
    </message>
    <message>
        <source>You are running the latest version of Tessaro.</source>
        <translation>У вас последняя версия Tessaro.</translation>
    </message>
    <message>
        <source>A new version of Tessaro is available, would you like to download?</source>
        <translation>Доступна новая версия Tessaro. Скачать ее?</translation>
    </message>
    <message>
        <source>Would you like to disconnect the current connection and connect to %1?</source>
        <translation>Отключить текущее подключение и подключиться к %1?</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Неизвестная ошибка!</translation>
    </message>
    <message>
        <source>The VGA card can only support old versions of OpenGL. You are suggested updating the driver so that it can support OpenGL 2.1 or above.</source>
        <translation>Видеокарта поддерживает только старые версии OpenGL. Рекомендуется обновить драйвер для поддержки OpenGL 2.1 или выше.</translation>
    </message>
    <message>
        <source>Same tray name exists!</source>
        <translation>Лоток с таким именем уже существует!</translation>
    </message>
    <message>
        <source>The file is not exists!</source>
        <translation>Файл не существует!</translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation>не удалось открыть файл</translation>
    </message>
    <message>
        <source>read file failed</source>
        <translation>не удалось прочитать файл</translation>
    </message>
    <message>
        <source>reply error</source>
        <translation>ошибка ответа</translation>
    </message>
    <message>
        <source>timeout</source>
        <translation>время ожидания истекло</translation>
    </message>
    <message>
        <source>machine disconnected</source>
        <translation>машина отключена</translation>
    </message>
    <message>
        <source>memory empty</source>
        <translation>память пуста</translation>
    </message>
    <message>
        <source>load config failed</source>
        <translation>не удалось загрузить конфигурацию</translation>
    </message>
    <message>
        <source>load model failed</source>
        <translation>не удалось загрузить модель</translation>
    </message>
    <message>
        <source>parse option failed</source>
        <translation>не удалось разобрать параметры</translation>
    </message>
    <message>
        <source>convert cmyk failed</source>
        <translation>не удалось преобразовать в CMYK</translation>
    </message>
    <message>
        <source>save tzl file failed</source>
        <translation>не удалось сохранить файл tzl</translation>
    </message>
    <message>
        <source>Model Recommend</source>
        <translation>Рекомендуемые модели</translation>
    </message>
    <message>
        <source>Loading model recommendations...</source>
        <translation>Загрузка рекомендуемых моделей...</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Loading page...</source>
        <translation>Загрузка страницы...</translation>
    </message>
    <message>
        <source>Preparing recommendations...</source>
        <translation>Подготовка рекомендаций...</translation>
    </message>
    <message>
        <source>Unable to load model recommendations</source>
        <translation>Не удалось загрузить рекомендуемые модели</translation>
    </message>
    <message>
        <source>Please check your network connection and try again.</source>
        <translation>Проверьте подключение к сети и повторите попытку.</translation>
    </message>
    <message>
        <source>The page took too long to load. Please try again.</source>
        <translation>Страница загружалась слишком долго. Повторите попытку.</translation>
    </message>
    <message>
        <source>The page could not display its content. Please try again.</source>
        <translation>Страница не смогла отобразить содержимое. Повторите попытку.</translation>
    </message>
    <message>
        <source>The page stopped unexpectedly. Please try again.</source>
        <translation>Страница неожиданно остановилась. Повторите попытку.</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Download finished!Do you want to open folder?</source>
        <translation>Загрузка завершена! Открыть папку?</translation>
    </message>
    <message>
        <source>The downloaded model is empty!</source>
        <translation>Загруженная модель пуста!</translation>
    </message>
    <message>
        <source>Download the recommended model file</source>
        <translation>Скачать файл рекомендуемой модели</translation>
    </message>
    <message>
        <source>Network exception, please check the network and try again!</source>
        <translation>Сбой сети, проверьте подключение и повторите попытку!</translation>
    </message>
    <message>
        <source>There are unfinished download tasks, please download and try again after completion!</source>
        <translation>Есть незавершенные загрузки, повторите попытку после их завершения!</translation>
    </message>
    <message>
        <source>Display the model loading confirmation panel</source>
        <translation>Показывать панель подтверждения загрузки модели</translation>
    </message>
    <message>
        <source>Surface Smoothness</source>
        <translation>Гладкость поверхности</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкая</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокая</translation>
    </message>
    <message>
        <source>Model Loading Confirmation</source>
        <translation>Подтверждение загрузки модели</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>Больше не показывать</translation>
    </message>
    <message>
        <source>The model is located below the platform and cannot be sliced. Please adjust it and try again!</source>
        <translation>Модель находится ниже платформы, нарезка невозможна. Исправьте положение и повторите попытку!</translation>
    </message>
    <message>
        <source>After printing, polish and oil the model to achieve the transparent appearance shown in the color preview.</source>
        <translation>После печати отполируйте модель и покройте её маслом, чтобы получить прозрачный вид, как в предпросмотре цвета.</translation>
    </message>
    <message>
        <source>Click to select</source>
        <translation>Нажмите, чтобы выбрать</translation>
    </message>
    <message>
        <source>Color Selection</source>
        <translation>Выбор цвета</translation>
    </message>
    <message>
        <source>Colour you can hold, layer by layer.</source>
        <translation>Цвет, который можно взять в руки, слой за слоем.</translation>
    </message>
    <message>
        <source>Compare before repair</source>
        <translation>Сравнить с моделью до ремонта</translation>
    </message>
    <message>
        <source>Confirm keeping repair results</source>
        <translation>Подтвердите сохранение результатов ремонта</translation>
    </message>
    <message>
        <source>Continuing to repair other models will keep the current repair results.
Do you want to continue?</source>
        <translation>Если продолжить ремонт других моделей, текущие результаты ремонта будут сохранены.
Продолжить?</translation>
    </message>
    <message>
        <source>Degenerate faces %1; open shells %2; inconsistent shell windings %3; unreliable shells %4.</source>
        <translation>Вырожденные грани: %1; открытые оболочки: %2; оболочки с несогласованной ориентацией: %3; ненадёжные оболочки: %4.</translation>
    </message>
    <message>
        <source>Detected defects</source>
        <translation>Обнаруженные дефекты</translation>
    </message>
    <message>
        <source>Detected defects (locations may be partial)</source>
        <translation>Обнаруженные дефекты (места могут быть неполными)</translation>
    </message>
    <message>
        <source>Distance inward from the model surface before support infill starts. Applies to the entire print task.</source>
        <translation>Расстояние внутрь от поверхности модели до начала заполнения поддержкой. Применяется ко всему заданию печати.</translation>
    </message>
    <message>
        <source>Hole repaired</source>
        <translation>Отверстие исправлено</translation>
    </message>
    <message>
        <source>Initializing engine...</source>
        <translation>Инициализация движка...</translation>
    </message>
    <message>
        <source>Keep repair results</source>
        <translation>Оставить ремонт</translation>
    </message>
    <message>
        <source>Keep repair results?</source>
        <translation>Сохранить результаты ремонта?</translation>
    </message>
    <message>
        <source>Layer data file %1 is empty, incomplete or damaged. Please slice again.</source>
        <translation>Файл данных слоёв %1 пуст, неполон или повреждён. Выполните нарезку снова.</translation>
    </message>
    <message>
        <source>Log Level</source>
        <translation>Уровень журнала</translation>
    </message>
    <message>
        <source>Model Repair Confirmation</source>
        <translation>Подтверждение ремонта модели</translation>
    </message>
    <message>
        <source>Models overlap! This group is disassembled and material ownership in the overlapping regions has not been assigned. Switch to assembled mode and set part priorities, or ungroup the models before printing.</source>
        <translation>Модели пересекаются! Эта группа разобрана, и принадлежность материала в областях пересечения не назначена. Переключитесь в режим сборки и задайте приоритеты деталей или разгруппируйте модели перед печатью.</translation>
    </message>
    <message>
        <source>Pure Transparent Effect</source>
        <translation>Полностью прозрачный эффект</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>Исправить</translation>
    </message>
    <message>
        <source>Repair Selected Models</source>
        <translation>Исправить выбранные модели</translation>
    </message>
    <message>
        <source>Repair failed during: %1.</source>
        <translation>Ремонт не удался на этапе: %1.</translation>
    </message>
    <message>
        <source>Repair timed out. Reduce model complexity and try again.</source>
        <translation>Время ремонта истекло. Упростите модель и повторите попытку.</translation>
    </message>
    <message>
        <source>The disk is full.</source>
        <translation>Диск заполнен.</translation>
    </message>
    <message>
        <source>The file could not be written: %1</source>
        <translation>Не удалось записать файл: %1</translation>
    </message>
    <message>
        <source>Repair: %1 (%2 s)</source>
        <translation>Ремонт: %1 (%2 с)</translation>
    </message>
    <message>
        <source>Repaired mesh did not pass validation: reversed faces %1, holes %2, bad edges %3, intersections %4, overlaps %5.</source>
        <translation>Исправленная сетка не прошла проверку: перевёрнутые грани %1, отверстия %2, плохие рёбра %3, пересечения %4, наложения %5.</translation>
    </message>
    <message>
        <source>Restore before repair</source>
        <translation>Вернуть до ремонта</translation>
    </message>
    <message>
        <source>Return to repaired</source>
        <translation>Вернуться к исправленной</translation>
    </message>
    <message>
        <source>Selected %1 model group(s) on this tray (%2 models total), with %3/%4 parts selected</source>
        <translation>Выбрано групп моделей на этом лотке: %1 (всего моделей: %2), выбрано деталей: %3/%4</translation>
    </message>
    <message>
        <source>Semi-transparent Effect</source>
        <translation>Полупрозрачный эффект</translation>
    </message>
    <message>
        <source>Set this model to pure transparent effect?</source>
        <translation>Установить для этой модели полностью прозрачный эффект?</translation>
    </message>
    <message>
        <source>Some shell directions could not be verified.</source>
        <translation>Не удалось проверить направление некоторых оболочек.</translation>
    </message>
    <message>
        <source>Style name is invalid!</source>
        <translation>Недопустимое имя стиля!</translation>
    </message>
    <message>
        <source>Support Infill Start Depth</source>
        <translation>Глубина начала заполнения поддержкой</translation>
    </message>
    <message>
        <source>Cancelling repair</source>
        <translation>Отмена исправления</translation>
    </message>
    <message>
        <source>Checking input</source>
        <translation>Проверка входных данных</translation>
    </message>
    <message>
        <source>Checking repaired model</source>
        <translation>Проверка исправленной модели</translation>
    </message>
    <message>
        <source>Closing holes</source>
        <translation>Закрытие отверстий</translation>
    </message>
    <message>
        <source>Diagnostic Logs (*.zip)</source>
        <translation>Журналы диагностики (*.zip)</translation>
    </message>
    <message>
        <source>Diagnostic logs exported.</source>
        <translation>Журналы диагностики экспортированы.</translation>
    </message>
    <message>
        <source>Export Diagnostic Logs...</source>
        <translation>Экспорт журналов диагностики...</translation>
    </message>
    <message>
        <source>Exporting diagnostic logs...</source>
        <translation>Экспорт журналов диагностики...</translation>
    </message>
    <message>
        <source>Failed to export diagnostic logs: %1</source>
        <translation>Не удалось экспортировать журналы диагностики: %1</translation>
    </message>
    <message>
        <source>Inspecting mesh</source>
        <translation>Осмотр сетки</translation>
    </message>
    <message>
        <source>Loading repaired mesh</source>
        <translation>Загрузка исправленной сетки</translation>
    </message>
    <message>
        <source>Matching texture surfaces</source>
        <translation>Сопоставление текстурных поверхностей</translation>
    </message>
    <message>
        <source>Open Log Folder</source>
        <translation>Открыть папку журналов</translation>
    </message>
    <message>
        <source>Preparing mesh</source>
        <translation>Подготовка сетки</translation>
    </message>
    <message>
        <source>Preparing texture index</source>
        <translation>Подготовка индекса текстур</translation>
    </message>
    <message>
        <source>Projecting texture coordinates</source>
        <translation>Проецирование текстурных координат</translation>
    </message>
    <message>
        <source>Rebuilding mesh</source>
        <translation>Перестроение сетки</translation>
    </message>
    <message>
        <source>Transferring colors</source>
        <translation>Перенос цветов</translation>
    </message>
    <message>
        <source>Unable to open the log folder.</source>
        <translation>Не удалось открыть папку журналов.</translation>
    </message>
    <message>
        <source>Updating model</source>
        <translation>Обновление модели</translation>
    </message>
    <message>
        <source>Validating geometry</source>
        <translation>Проверка геометрии</translation>
    </message>
    <message>
        <source>Writing repaired mesh</source>
        <translation>Запись исправленной сетки</translation>
    </message>
    <message>
        <source>Tray Material</source>
        <translation>Материал лотка</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Файл пуст.</translation>
    </message>
    <message>
        <source>The archive is damaged: its table of contents is missing, the file may be cut short.</source>
        <translation>Архив повреждён: отсутствует его оглавление, файл может быть обрезан.</translation>
    </message>
    <message>
        <source>The archive is damaged: its part %1 cannot be read.</source>
        <translation>Архив повреждён: его часть %1 не читается.</translation>
    </message>
    <message>
        <source>This format version is not supported: %1.</source>
        <translation>Эта версия формата не поддерживается: %1.</translation>
    </message>
    <message>
        <source>The file holds no faces: there is nothing to print.</source>
        <translation>В файле нет граней: печатать нечего.</translation>
    </message>
    <message>
        <source>These textures named by the material library were not found; the model is shown without them:</source>
        <translation>Эти текстуры, указанные в библиотеке материалов, не найдены; модель показана без них:</translation>
    </message>
    <message>
        <source>%1 (Copy)</source>
        <translation>%1 (копия)</translation>
    </message>
    <message>
        <source>%1 (Copy %2)</source>
        <translation>%1 (копия %2)</translation>
    </message>
    <message>
        <source>The file cannot be read: %1.</source>
        <translation>Не удаётся прочитать файл: %1.</translation>
    </message>
    <message>
        <source>The file holds no OBJ data.</source>
        <translation>Файл не содержит данных OBJ.</translation>
    </message>
    <message>
        <source>The faces name vertices that the file does not hold: %1.</source>
        <translation>Грани ссылаются на вершины, которых нет в файле: %1.</translation>
    </message>
    <message>
        <source>The file holds coordinates that are not finite numbers (NaN or infinite).</source>
        <translation>Файл содержит координаты, которые не являются конечными числами (NaN или бесконечность).</translation>
    </message>
</context>
<context>
    <name>time</name>
    <message>
        <source>Aborted</source>
        <translation>Прервано</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>Утверждено</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>First Happen Time</source>
        <translation>Время первого возникновения</translation>
    </message>
</context>
<context>
    <name>printQueue</name>
    <message>
        <source>Aborted</source>
        <translation>Прервано</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
</context>
<context>
    <name>status</name>
    <message>
        <source>Printing Aborted</source>
        <translation>Печать прервана</translation>
    </message>
    <message>
        <source>Printing Finished</source>
        <translation>Печать завершена</translation>
    </message>
    <message>
        <source>Serious Error</source>
        <translation>Серьезная ошибка</translation>
    </message>
    <message>
        <source>Printer Initializing</source>
        <translation>Инициализация принтера</translation>
    </message>
    <message>
        <source>Printer Maintenancing</source>
        <translation>Обслуживание принтера</translation>
    </message>
    <message>
        <source>Printing Paused</source>
        <translation>Печать приостановлена</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Идет печать</translation>
    </message>
    <message>
        <source>Printer Recovering</source>
        <translation>Восстановление принтера</translation>
    </message>
    <message>
        <source>Standby: Waiting for Printing</source>
        <translation>Ожидание: готов к печати</translation>
    </message>
</context>
<context>
    <name>view</name>
    <message>
        <source>Transparent</source>
        <translation>Прозрачный</translation>
    </message>
</context>
<context>
    <name>def1</name>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>H</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>M</source>
        <translation>мин</translation>
    </message>
</context>
<context>
    <name>EstimateReportMgr</name>
    <message>
        <source>Estimate report worker is busy</source>
        <translation>Расчёт оценки уже выполняется</translation>
    </message>
</context>
<context>
    <name>PartListItem</name>
    <message>
        <source>Priority %1</source>
        <translation>Приоритет %1</translation>
    </message>
    <message>
        <source>Select all in group</source>
        <translation>Выбрать все в группе</translation>
    </message>
    <message>
        <source>Part priority</source>
        <translation>Приоритет детали</translation>
    </message>
    <message>
        <source>Reset assembly</source>
        <translation>Сбросить сборку</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Cyan</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>Magenta</source>
        <translation>Пурпурный</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Желтый</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Черный</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Белый</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>Прозрачный</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>&amp;Step up</source>
        <translation>&amp;Увеличить</translation>
    </message>
    <message>
        <source>Step &amp;down</source>
        <translation>&amp;Уменьшить</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Выделить все</translation>
    </message>
</context>
<context>
    <name>QColorDialog</name>
    <message>
        <source>&amp;Basic colors</source>
        <translation>&amp;Основные цвета</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>&amp;Выбрать цвет с экрана</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>&amp;Пользовательские цвета</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>&amp;Добавить к пользовательским цветам</translation>
    </message>
    <message>
        <source>Hu&amp;e:</source>
        <translation>&amp;Тон:</translation>
    </message>
    <message>
        <source>&amp;Sat:</source>
        <translation>&amp;Нас:</translation>
    </message>
    <message>
        <source>&amp;Val:</source>
        <translation>&amp;Ярк:</translation>
    </message>
    <message>
        <source>&amp;Red:</source>
        <translation>&amp;Красный:</translation>
    </message>
    <message>
        <source>&amp;Green:</source>
        <translation>&amp;Зеленый:</translation>
    </message>
    <message>
        <source>Bl&amp;ue:</source>
        <translation>С&amp;иний:</translation>
    </message>
    <message>
        <source>Cursor at %1, %2
Press ESC to cancel</source>
        <translation>Курсор в %1, %2
Нажмите ESC для отмены</translation>
    </message>
    <message>
        <source>&amp;HTML:</source>
        <translation>&amp;HTML:</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>What&apos;s This?</source>
        <translation>Что это?</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Отменить</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Повторить</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Вырезать</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>В&amp;ставить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить все</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Каталоги</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Открыть</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить его?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Файл не найден.
Проверьте правильность указанного имени файла.</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Мой компьютер</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Переименовать</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Показать &amp;скрытые файлы</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Родительский каталог</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Подробный вид</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Типы файлов:</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Каталог:</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Каталог не найден.
Проверьте правильность указанного имени каталога.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>«%1» защищен от записи.
Все равно удалить?</translation>
    </message>
    <message>
        <source>Are sure you want to delete &apos;%1&apos;?</source>
        <translation>Вы действительно хотите удалить «%1»?</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Не удалось удалить каталог.</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Недавние места</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Диск</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестный</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Найти каталог</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>Показать </translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперед</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Новая папка</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Новая папка</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Выбрать</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>&amp;Имя файла:</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Создать новую папку</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
</context>
<context>
    <name>QGnomeTheme</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Отмена</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Да</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Нет</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
</TS>
