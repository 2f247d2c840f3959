/*имя шрифта:Arial, размер:12 ,Жирность:False ,Наклон:False */
.define ST_ANSII 65//Код первого символа
.define NAM_SIMB 7//Кол-во символов
.define Y_PX 8//Высота символов
.define NAM_BYTE_LINE 2//Максимальное кол-во байт на 1 линию графики символа
const PROGMEM byte ARRAY_WIDTH [NAM_SIMB]={ 11,11,11,12,10,9};
/*массив растрового битмапа символов вида [код символа-ASCII_START][номер строки][номер байта строки или отсутствует если ширина 8 бит]*/
const PROGMEM byte ARRAY_BITMAP [NAM_ASCII][Y_PX][NAM_BYTE_LINE]={  
//ASCII:A CODE ASCII:65
32,0,32,0,80,0,80,0,136,0,136,0,4,1,4,1,
//ASCII:B CODE ASCII:66
254,0,2,3,2,2,2,2,2,3,254,1,2,3,2,2,
//ASCII:C CODE ASCII:67
240,1,8,3,4,0,2,0,2,0,2,0,2,0,2,0,
//ASCII:D CODE ASCII:68
254,0,130,1,2,2,2,4,2,4,2,4,2,4,2,4,
//ASCII:E CODE ASCII:69
254,1,2,0,2,0,2,0,2,0,254,1,2,0,2,0,
//ASCII:F CODE ASCII:70
254,0,2,0,2,0,2,0,2,0,126,0,2,0,2,0};