/*имя шрифта:Arial, размер:12 ,Жирность:False ,Наклон:False */
.define ST_ANSII 65//Код первого символа
.define NAM_SIMB 3//Кол-во символов
.define Y_PX 2//Высота символов
.define NAM_BYTE_LINE 1//Максимальное кол-во байт на 1 линию графики символа
const PROGMEM byte ARRAY_WIDTH [NAM_SIMB]={ 5,4};
/*массив растрового битмапа символов вида [код символа-ASCII_START][номер строки][номер байта строки или отсутствует если ширина 8 бит]*/
const PROGMEM byte ARRAY_BITMAP [NAM_ASCII][Y_PX]={  
//ASCII:A CODE ASCII:65
6,9,
//ASCII:B CODE ASCII:66
7,5};